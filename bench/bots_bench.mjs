// The my-bots page (settings section 我的机器人): opening it with many bots over several devices,
// and memory over repeated navigation. Run inside scripts/in-namespace.sh (scripts/bench does):
//
//   node bench/bots_bench.mjs --build BUILD [--runs 3] [--opens 20] [--bots 120]
//        [--memory-early 10] [--memory-total 100] [--out results.json]
//
// Each run starts the local cloud service and the app through the end-to-end harness, gives the
// demo user `--bots` bots spread over four devices (one of them this machine), signs in and opens
// the settings dialog. Then, in the page:
//
//   open      a click on the section button → the paint after the last bot card is in the page
//             (a MutationObserver waits for the cards; a requestAnimationFrame callback posts a
//             message to itself, whose arrival follows the paint). Baseline: the same page fetching
//             the same bot list from the cloud (same address, same token) and painting every bot's
//             name as a plain <div> in a box of the page's size, → the next paint the same way.
//             `--opens` of each, interleaved (the section is left for 个人资料 between two opens).
//   memory    RSS summed over the app and its descendants after `--memory-early` round trips
//             (个人资料 → 我的机器人 with all cards shown) and again after `--memory-total`; each
//             sample the median of 5 readings after 5 s of quiet.

import { memoryOverRepeats } from './lib/memory.mjs';
import { AFTER_PAINT } from './lib/paint_timing.mjs';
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
  opens: { type: 'string', default: '20' },
  bots: { type: 'string', default: '120' },
});
const OPENS = Number(opt.opens);
const BOTS = Number(opt.bots);

// Clicks a navigation button; answers when `count` bot cards are in the page and painted.
const OPEN_SCRIPT = `
  const [label, count, done] = arguments;${AFTER_PAINT}
  const plain = document.getElementById('__bench_plain');
  if (plain) plain.style.display = 'none';
  const button = [...document.querySelectorAll('.settings-nav__item')].find((b) => b.textContent.trim() === label);
  const cards = () => document.querySelectorAll('[data-bot-id]').length;
  const t0 = performance.now();
  button.click();
  if (count === 0) return afterPaint((t1) => done({ ms: t1 - t0 }));
  const finish = () => afterPaint((t1) => done({ ms: t1 - t0, cards: cards() }));
  if (cards() >= count) return finish();
  const seen = new MutationObserver(() => {
    if (cards() < count) return;
    seen.disconnect();
    finish();
  });
  seen.observe(document.body, { childList: true, subtree: true });`;

const PLAIN_SCRIPT = `
  const [url, token, done] = arguments;${AFTER_PAINT}
  let box = document.getElementById('__bench_plain');
  if (!box) {
    const page = document.querySelector('.settings-layer') ?? document.body;
    const r = page.getBoundingClientRect();
    box = document.createElement('div');
    box.id = '__bench_plain';
    box.style.cssText = 'position:fixed;overflow-y:auto;z-index:1000;background:#313338;color:#dbdee1;' +
      'left:' + r.left + 'px;top:' + r.top + 'px;width:' + r.width + 'px;height:' + r.height + 'px';
    document.body.appendChild(box);
  }
  box.style.display = 'block';
  const t0 = performance.now();
  fetch(url, { headers: { Authorization: 'Bearer ' + token } }).then((r) => r.json()).then((answer) => {
    const frag = document.createDocumentFragment();
    for (const d of answer.devices) {
      const head = document.createElement('div');
      head.textContent = d.device_name;
      frag.appendChild(head);
      for (const b of d.bots) {
        const row = document.createElement('div');
        row.textContent = b.name;
        frag.appendChild(row);
      }
    }
    box.replaceChildren(frag);
    afterPaint((t1) => done({ ms: t1 - t0 }));
  });`;

async function seedBots(cloud, hash) {
  const devices = [
    { machine_hash: hash, device_name: '本机' },
    { machine_hash: 'bench-device-2', device_name: '办公室电脑' },
    { machine_hash: 'bench-device-3', device_name: '家里的笔记本' },
    { machine_hash: 'bench-device-4', device_name: '服务器' },
  ];
  for (let i = 0; i < BOTS; i++) {
    const d = devices[i % devices.length];
    const bot = await cloud.control('POST', 'bots', { owner_id: DEMO_USER.id, name: `助手${i + 1}号`, ...d });
    await cloud.control('POST', 'bindings', { bot_id: bot.bot_id, agent_id: `openclaw/bench${i}`, machine_hash: d.machine_hash });
  }
}

async function oneRun() {
  const cloud = await startCloud();
  let app;
  try {
    app = await startApp({ env: cloud.appEnv });
    const { driver } = app;
    await driver.manage().setTimeouts({ script: 120000 });
    const hash = (await app.invoke('get_machine_hash')).value;
    await seedBots(cloud, hash);
    const total = (await cloud.control('GET', 'state')).demo ? BOTS + 1 : BOTS; // the seeded demo bot
    await login(app, cloud);
    (await waitFor(async () => (await driver.findElements(byTestId('open-settings')))[0], { message: 'settings button' })).click();
    await waitFor(async () => (await driver.findElements(byTestId('settings-dialog')))[0], { message: 'settings dialog' });
    const { token } = await cloud.openSession(DEMO_USER.id);
    const listUrl = `${cloud.url}/api/user/bots?uid=${DEMO_USER.id}`;

    const open = [];
    const plain = [];
    for (let i = 0; i < OPENS; i++) {
      await driver.executeAsyncScript(OPEN_SCRIPT, '个人资料', 0);
      await sleep(100);
      open.push((await driver.executeAsyncScript(OPEN_SCRIPT, '我的机器人', total)).ms);
      plain.push((await driver.executeAsyncScript(PLAIN_SCRIPT, listUrl, token)).ms);
      await sleep(100);
    }

    const appPid = app.pidOfApp();
    await driver.executeScript(`document.getElementById('__bench_plain')?.remove();`);
    const memory = await memoryOverRepeats(appPid, EARLY, TOTAL, async () => {
      await driver.executeAsyncScript(OPEN_SCRIPT, '个人资料', 0);
      await driver.executeAsyncScript(OPEN_SCRIPT, '我的机器人', total);
    });
    return {
      bots: total,
      open: { ours: median(open), plain: median(plain), oursAll: open, plainAll: plain },
      memory,
    };
  } finally {
    await app?.stop();
    await stopGateways().catch(() => {});
    await cloud.stop();
  }
}

await runAll({
  results: { runs: RUNS, bots: BOTS, opens: OPENS, memoryEarly: EARLY, memoryTotal: TOTAL },
  runs: RUNS,
  oneRun,
  describe: (res) =>
    `open ${res.open.ours.toFixed(1)} ms (plain ${res.open.plain.toFixed(1)} ms, ${res.bots} bots), ` +
    `RSS ${(res.memory.early.rssKb / 1024).toFixed(1)} MiB after ${EARLY} opens -> ${(res.memory.late.rssKb / 1024).toFixed(1)} MiB after ${TOTAL}`,
  out: opt.out,
  stop: [stopAll, stopClouds],
});
