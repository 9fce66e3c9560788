// The conversation list: 1,000 conversations sorted and painted when the sidebar switches to message
// mode. Run inside scripts/in-namespace.sh (scripts/bench does):
//
//   node bench/conversations_bench.mjs --build BUILD [--runs 3] [--switches 20] [--out results.json]
//
// Each run starts the local cloud service (standins/cloud) with 1,000 group chats of the demo user
// (each with its own last message time, a third of them with unread messages), then the app through
// the end-to-end harness, and signs in. Once the group pictures have been asked for, in the page:
//
//   open    a click on "消息" (the sidebar's message mode: the list merges, sorts and paints its
//           1,000 rows) → the next paint (a requestAnimationFrame callback posts a message to
//           itself; its arrival follows the paint), then "群组" back. Baseline: the same page
//           replacing the children of a plain scrolling box of the list's size by 1,000 plain rows of
//           the same names and last messages, → the next paint the same way. `--switches` of each,
//           interleaved.
//
// `--split` also answers, per run, where the open's time goes (medians): click → the first DOM change
// of the sidebar seen by a MutationObserver (the page's own script: the list's render and commit),
// → the next animation frame's callback, → after the paint (style, layout and paint of that frame).

import { AFTER_PAINT, plainRowsOver } from './lib/paint_timing.mjs';
import { runAll } from './lib/runs.mjs';
import { screenArgs } from './lib/screen_args.mjs';
import { median, sleep } from './lib/stats.mjs';

const {
  opt,
  runs: RUNS,
  early: EARLY,
  total: TOTAL,
  harness: { DEMO_USER, login, startApp, startCloud, stopAll, stopClouds, stopGateways, waitFor, byTestId },
} = await screenArgs({
  switches: { type: 'string', default: '20' },
  split: { type: 'boolean', default: false },
});
const SWITCHES = Number(opt.switches);
const CONVERSATIONS = 1000;


const LIN = '100002';

async function seedConversations(cloud) {
  const t0 = Date.now() - 30 * 86_400_000;
  const rows = [];
  for (let i = 0; i < CONVERSATIONS; i++) {
    const name = `项目群 ${String(i).padStart(4, '0')}`;
    const group = await cloud.control('POST', 'conversations', { kind: 'group', creator_id: DEMO_USER.id, member_ids: [LIN], name });
    // Times shuffled against the creation order, so that the list really sorts.
    const at = t0 + ((i * 7919) % CONVERSATIONS) * 60_000;
    const text = `第 ${i} 个群的最新消息：明天上午十点开会。`;
    await cloud.control('POST', 'messages', { channel_id: group.id, sender_id: i % 3 === 0 ? LIN : DEMO_USER.id, content: text, timestamp: at });
    rows.push({ name, text });
  }
  return rows;
}

const OPEN_SCRIPT = `
  const [done] = arguments;${AFTER_PAINT}
  const plain = document.getElementById('__bench_plain');
  if (plain) plain.style.display = 'none';
  let tChanged = 0;
  let tFrame = 0;
  const seen = new MutationObserver(() => { tChanged ||= performance.now(); });
  seen.observe(document.querySelector('[data-testid="sidebar"]'), { childList: true, subtree: true });
  const t0 = performance.now();
  document.querySelector('[data-testid="view-messages"]').click();
  requestAnimationFrame(() => { tFrame = performance.now(); });
  afterPaint((t1) => {
    seen.disconnect();
    done({
      ms: t1 - t0,
      rows: Number(document.querySelector('.conversation-rows')?.dataset.count ?? -1),
      split: { script: tChanged - t0, toFrame: tFrame - tChanged, render: t1 - tFrame },
    });
  });`;

const PLAIN_SCRIPT = plainRowsOver('[data-testid="sidebar"] .sidebar__body', '#2b2d31');

async function oneRun() {
  const cloud = await startCloud();
  let app;
  try {
    const rows = await seedConversations(cloud);
    app = await startApp({ env: cloud.appEnv });
    const { driver } = app;
    await driver.manage().setTimeouts({ script: 120000 });
    const since = await cloud.lastSeq();
    await login(app, cloud);
    const click = async (id) => (await waitFor(async () => (await driver.findElements(byTestId(id)))[0], { message: id })).click();
    await click('view-messages');
    await waitFor(async () => Number(await driver.executeScript(`return document.querySelector('.conversation-rows')?.dataset.count ?? -1`)) >= CONVERSATIONS, {
      message: 'the 1,000 conversations listed',
    });
    // The list asks for each group's first members once (its pictures); measured after that.
    await waitFor(
      async () =>
        (await cloud.log({ since, via: 'rest' })).filter((e) => e.method === 'GET' && e.route === '/api/channels/:id/members').length >= CONVERSATIONS,
      { timeout: 300000, interval: 1000, message: 'the group pictures asked for' },
    );
    await click('view-communities');
    await sleep(500);

    const open = [];
    const plain = [];
    const splits = [];
    let count = 0;
    for (let i = 0; i < SWITCHES; i++) {
      const ours = await driver.executeAsyncScript(OPEN_SCRIPT);
      open.push(ours.ms);
      splits.push(ours.split);
      count = ours.rows;
      await sleep(150);
      await click('view-communities');
      await sleep(150);
      plain.push((await driver.executeAsyncScript(PLAIN_SCRIPT, rows)).ms);
      await sleep(150);
    }
    const res = { open: { ours: median(open), plain: median(plain), oursAll: open, plainAll: plain, rows: count } };
    if (opt.split) res.split = Object.fromEntries(['script', 'toFrame', 'render'].map((k) => [k, median(splits.map((s) => s[k]))]));
    return res;
  } finally {
    await app?.stop();
    await stopGateways().catch(() => {});
    await cloud.stop();
  }
}

await runAll({
  results: { runs: RUNS, conversations: CONVERSATIONS, switches: SWITCHES },
  runs: RUNS,
  oneRun,
  describe: (res) =>
    `${res.open.rows} conversations ${res.open.ours.toFixed(1)} ms (plain rows ${res.open.plain.toFixed(1)} ms)` +
    (res.split ? `\n    split (ms): ${JSON.stringify(res.split)}` : ''),
  out: opt.out,
  stop: [stopAll, stopClouds],
});
