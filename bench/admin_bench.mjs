// The community administration screens: the member list of the community settings and of the
// channel settings, typing into the member search, and memory over many openings of the settings.
// Run inside scripts/in-namespace.sh (scripts/bench does):
//
//   node bench/admin_bench.mjs --build BUILD [--runs 3] [--members 300] [--opens 20] [--keys 60]
//        [--memory-early 10] [--memory-total 100] [--out results.json]
//
// Each run starts the local cloud service (standins/cloud) and the app through the end-to-end
// harness (tests/e2e/harness), makes a community of the demo user with `--members` further people
// in one channel, signs in and opens the community. Then, in the page:
//
//   community  a click on the section "社团成员" (from "社团资料") → the next paint with the list
//              shown (a requestAnimationFrame callback posts a message to itself; its arrival
//              follows the paint). Baseline: the same page replacing the children of a plain
//              scrolling box of the pane's size by the same names and ids as plain <div> elements.
//   channel    the same for the tab "频道成员" of the channel settings (from "频道资料").
//   typing     keydown (its event time) → the next paint, for each digit WebDriver types into the
//              community member search (the list follows once the typing pauses), one every 40 ms;
//              baseline: the same keys into a bare <textarea> on the same page, interleaved in
//              rounds of 10.
//   memory     RSS of the app and its descendants after `--memory-early` openings of the community
//              settings on its member list (open, list shown, close) and after `--memory-total`.
import { memoryOverRepeats } from './lib/memory.mjs';
import { runAll } from './lib/runs.mjs';
import { screenArgs } from './lib/screen_args.mjs';
import { median, sleep } from './lib/stats.mjs';
import { AFTER_PAINT, plainRowsOver, typeInterleaved, typingSetup } from './lib/paint_timing.mjs';

const {
  opt,
  runs: RUNS,
  early: EARLY,
  total: TOTAL,
  harness: { DEMO_USER, login, startApp, startCloud, stopAll, stopClouds, stopGateways, waitFor, byTestId },
} = await screenArgs({
  members: { type: 'string', default: '300' },
  opens: { type: 'string', default: '20' },
  keys: { type: 'string', default: '60' },
});
const MEMBERS = Number(opt.members);
const OPENS = Number(opt.opens);
const KEYS = Number(opt.keys);

async function seedCommunity(cloud) {
  const people = [];
  for (let i = 0; i < MEMBERS; i++) {
    const { user } = await cloud.control('POST', 'users', { username: `成员${String(i).padStart(4, '0')}` });
    people.push(user);
  }
  const made = await cloud.control('POST', 'communities', {
    name: '计时社团',
    owner_id: DEMO_USER.id,
    members: people.map((u) => u.id),
    channels: ['大厅'],
  });
  const rows = [{ name: DEMO_USER.username, id: DEMO_USER.id }, ...people.map((u) => ({ name: u.username, id: u.id }))];
  return { communityId: made.community.id, channelId: made.channels.find((c) => c.name === '大厅').id, rows };
}

// ---- page scripts --------------------------------------------------------------------------
// Clicks `from`, waits a paint, then times a click on `to` until the list `list` shows its rows.
const OPEN_SCRIPT = `
  const [from, to, list, done] = arguments;${AFTER_PAINT}
  const plain = document.getElementById('__bench_plain');
  if (plain) plain.style.display = 'none';
  document.querySelector('[data-testid="' + from + '"]').click();
  afterPaint(() => {
    const t0 = performance.now();
    document.querySelector('[data-testid="' + to + '"]').click();
    afterPaint((t1) => {
      const el = document.querySelector('[data-testid="' + list + '"]');
      // The list draws only the rows in view and holds the number of all in data-count.
      done({ ms: t1 - t0, rows: el && el.querySelector('.admin-member') ? Number(el.dataset.count) : 0 });
    });
  });`;

const PLAIN_SCRIPT = plainRowsOver('.admin-pane', '#313338');

const TYPING_SETUP = typingSetup(
  'search',
  'textarea',
  'position:fixed;left:8px;bottom:8px;width:220px;height:40px;z-index:10000;background:#383a40;color:#dbdee1;border:none',
);

// ---- one run -------------------------------------------------------------------------------
async function oneRun() {
  const cloud = await startCloud();
  let app;
  try {
    const seeded = await seedCommunity(cloud);
    app = await startApp({ env: cloud.appEnv });
    const { driver } = app;
    await driver.manage().setTimeouts({ script: 120000 });
    await login(app, cloud);
    const find = (id) => waitFor(async () => (await driver.findElements(byTestId(id)))[0], { message: id });
    const click = async (id) => (await find(id)).click();
    const rowsOf = async (list) => Number(await driver.executeScript(`return document.querySelector('[data-testid="${list}"]')?.dataset.count ?? 0`));
    const closeDialog = () => driver.executeScript(`document.querySelector('[data-testid="modal-backdrop"] [aria-label="关闭"]').click()`);
    const total = MEMBERS + 1;

    await click(`community-${seeded.communityId}`);
    await click('sidebar-header');
    await click('community-section-members');
    await waitFor(async () => (await rowsOf('community-member-list')) === total, { timeout: 60000, message: 'the community member list' });

    const community = { ours: [], plain: [] };
    for (let i = 0; i < OPENS; i++) {
      const ours = await driver.executeAsyncScript(OPEN_SCRIPT, 'community-section-info', 'community-section-members', 'community-member-list');
      if (ours.rows !== total) throw new Error(`community list showed ${ours.rows} rows`);
      community.ours.push(ours.ms);
      community.plain.push((await driver.executeAsyncScript(PLAIN_SCRIPT, seeded.rows)).ms);
      await sleep(100);
    }

    // Typing into the member search with the list shown.
    await driver.executeScript(TYPING_SETUP);
    const search = await find('community-member-search');
    const typed = await typeInterleaved(driver, search, 'search', KEYS, { keys: '0123456789', clearEachRound: true });
    await closeDialog();

    // The channel settings' member tab.
    await click(`channel-${seeded.channelId}`);
    await driver.executeScript(`document.querySelector('[data-testid="channel-${seeded.channelId}"] [aria-label="频道设置"]').click()`);
    await click('channel-tab-members');
    await waitFor(async () => (await rowsOf('channel-member-list')) === total, { timeout: 60000, message: 'the channel member list' });
    const channel = { ours: [], plain: [] };
    for (let i = 0; i < OPENS; i++) {
      const ours = await driver.executeAsyncScript(OPEN_SCRIPT, 'channel-tab-info', 'channel-tab-members', 'channel-member-list');
      channel.ours.push(ours.ms);
      channel.plain.push((await driver.executeAsyncScript(PLAIN_SCRIPT, seeded.rows)).ms);
      await sleep(100);
    }
    await driver.executeScript(`document.getElementById('__bench_plain')?.remove();`);
    await closeDialog();

    // Memory over openings of the community settings on the member list.
    const appPid = app.pidOfApp();
    const memory = await memoryOverRepeats(appPid, EARLY, TOTAL, async () => {
      await click('sidebar-header');
      await waitFor(async () => (await rowsOf('community-member-list')) === total, { message: 'the list shown again' });
      await closeDialog();
      await sleep(30);
    });

    return {
      community: { ours: median(community.ours), plain: median(community.plain), all: community },
      channel: { ours: median(channel.ours), plain: median(channel.plain), all: channel },
      typing: {
        search: median(typed.search),
        bare: median(typed.bare),
        n: typed.search.length,
      },
      memory,
    };
  } finally {
    await app?.stop();
    await stopGateways().catch(() => {});
    await cloud.stop();
  }
}

await runAll({
  results: { runs: RUNS, members: MEMBERS + 1, opens: OPENS, memoryEarly: EARLY, memoryTotal: TOTAL },
  runs: RUNS,
  oneRun,
  describe: (res) =>
    `community list ${res.community.ours.toFixed(1)} ms (plain ${res.community.plain.toFixed(1)} ms), ` +
    `channel list ${res.channel.ours.toFixed(1)} ms (plain ${res.channel.plain.toFixed(1)} ms), ` +
    `search keypress ${res.typing.search.toFixed(1)} ms (bare ${res.typing.bare.toFixed(1)} ms), ` +
    `RSS ${(res.memory.early.rssKb / 1024).toFixed(1)} -> ${(res.memory.late.rssKb / 1024).toFixed(1)} MiB`,
  out: opt.out,
  stop: [stopAll, stopClouds],
});
