// The page 智连中枢 (settings: WeCom and official accounts, then the browser connection): opening
// it, and memory over many visits.
// Run inside scripts/in-namespace.sh (scripts/bench does):
//
//   node bench/browser_bench.mjs --build BUILD [--runs 3] [--switches 20] [--memory-early 5]
//        [--memory-total 50] [--out results.json]
//
// Each run starts the local cloud service and the app through the end-to-end harness
// (tests/e2e/harness), signs in the seeded demo user, opens the settings dialog and visits the
// section once, so the package is installed, its MCP server registered and its bridge running.
// Then, in the page, `--switches` times, interleaved:
//
//   open      a click on the 智连中枢 entry (coming from 个人资料) → the next paint that shows the
//             browser connection (a requestAnimationFrame callback posts a message to itself; its
//             arrival follows the paint); and → the next paint after the section's ready layout
//             arrived (the preparation's install call answered: kept, not judged).
//   plain     baseline: the same page putting the page's texts (its innerText lines, read once)
//             as plain <div> elements into a box of the settings content's size → the next paint.
//   memory    RSS summed over the app and its descendants after `--memory-early` visits (each one
//             waits for the preparation to settle: install, registration, bridge check) and after
//             `--memory-total`; each sample the median of 5 readings after 5 s of quiet.

import { memoryOverRepeats } from './lib/memory.mjs';
import { AFTER_PAINT as PAINT, FILL_PLAIN_BOX } from './lib/paint_timing.mjs';
import { runAll } from './lib/runs.mjs';
import { screenArgs } from './lib/screen_args.mjs';
import { median } from './lib/stats.mjs';

const {
  opt,
  runs: RUNS,
  early: EARLY,
  total: TOTAL,
  harness: { findShown, login, startApp, startCloud, stopAll, stopClouds, waitFor },
} = await screenArgs({
  switches: { type: 'string', default: '20' },
}, { memoryEarly: '5', memoryTotal: '50' });
const SWITCHES = Number(opt.switches);



// ---- page scripts --------------------------------------------------------------------------
const AFTER_PAINT = `${PAINT}
  const navItem = (label) => [...document.querySelectorAll('.settings-nav__item')].find((b) => b.textContent.trim() === label);`;

// Leaves the section for 个人资料 and waits for that page's paint.
const LEAVE_SCRIPT = `
  const done = arguments[arguments.length - 1];${AFTER_PAINT}
  document.getElementById('__bench_plain')?.remove();
  navItem('个人资料').click();
  afterPaint(() => done(true));`;

const OPEN_SCRIPT = `
  const done = arguments[arguments.length - 1];${AFTER_PAINT}
  const result = {};
  const t0 = performance.now();
  navItem('智连中枢').click();
  afterPaint((t1) => {
    result.section = document.querySelector('[data-testid="browser-connection"]') ? t1 - t0 : null;
    const waitReady = () => {
      if (document.querySelector('[data-testid="browser-status"]')) afterPaint((t2) => done({ ...result, ready: t2 - t0 }));
      else setTimeout(waitReady, 0);
    };
    waitReady();
  });`;

const PLAIN_SCRIPT = `
  const [texts, done] = arguments;${AFTER_PAINT}
  const area = document.querySelector('.settings-content').getBoundingClientRect();
  const box = document.createElement('div');
  box.id = '__bench_plain';
  box.style.cssText = 'position:fixed;overflow-y:auto;z-index:1000;background:#313338;color:#dbdee1;padding:24px;' +
    'left:' + area.left + 'px;top:' + area.top + 'px;width:' + area.width + 'px;height:' + area.height + 'px';
  document.body.appendChild(box);
  const t0 = performance.now();
  ${FILL_PLAIN_BOX}
  afterPaint((t1) => done({ ms: t1 - t0 }));`;

// The preparation after a visit has settled: the bridge line says what it found.
const SETTLED = `
  const t = document.querySelector('[data-testid="browser-status"]')?.innerText ?? '';
  return /运行中|已启动|启动失败|无法启动/.test(t) && !/正在/.test(t);`;

// ---- one run -------------------------------------------------------------------------------
async function oneRun(run) {
  const cloud = await startCloud();
  let app;
  try {
    app = await startApp({ env: cloud.appEnv });
    const { driver } = app;
    await login(app, cloud);
    await (await findShown(driver, 'open-settings')).click();
    await findShown(driver, 'settings-dialog');
    const visit = async () => {
      const t = await driver.executeAsyncScript(OPEN_SCRIPT);
      await waitFor(() => driver.executeScript(SETTLED), { timeout: 60000, message: 'the preparation settled' });
      return t;
    };
    await visit(); // the first visit installs the package and starts the bridge
    const lines = await driver.executeScript(
      `return document.querySelector('[data-testid="rovarazuru-page"]').innerText.split('\\n').filter((l) => l.trim())`,
    );

    const open = [];
    const plain = [];
    for (let i = 0; i < SWITCHES; i++) {
      await driver.executeAsyncScript(LEAVE_SCRIPT);
      open.push(await visit());
      await driver.executeAsyncScript(LEAVE_SCRIPT);
      plain.push((await driver.executeAsyncScript(PLAIN_SCRIPT, lines)).ms);
    }
    await driver.executeAsyncScript(LEAVE_SCRIPT);

    const appPid = app.pidOfApp();
    const memory = await memoryOverRepeats(appPid, EARLY, TOTAL, async () => {
      await visit();
      await driver.executeAsyncScript(LEAVE_SCRIPT);
    });
    const result = {
      run,
      // open: the browser connection shown; ready: its ready layout painted (kept, not judged).
      open: { ours: median(open.map((o) => o.section)), plain: median(plain) },
      ready: { ours: median(open.map((o) => o.ready)), plain: median(plain) },
      memory,
      lines: lines.length,
    };
    return result;
  } finally {
    await stopAll();
    await stopClouds();
  }
}

await runAll({
  results: { switches: SWITCHES, memoryEarly: EARLY, memoryTotal: TOTAL },
  runs: RUNS,
  oneRun,
  describe: (res) =>
    `open -> section ${res.open.ours.toFixed(1)} ms, -> ready ${res.ready.ours.toFixed(1)} ms, ` +
    `plain ${res.open.plain.toFixed(1)} ms; RSS ${(res.memory.early.rssKb / 1024).toFixed(1)} -> ${(res.memory.late.rssKb / 1024).toFixed(1)} MiB`,
  out: opt.out,
  stop: [stopAll, stopClouds],
});
