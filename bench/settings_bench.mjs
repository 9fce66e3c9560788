// The system pages of the settings dialog (version, troubleshooting, appearance, notifications,
// privacy, advanced): opening each, typing into the advanced page's address field, and memory over
// many section switches. Run inside scripts/in-namespace.sh (scripts/bench does):
//
//   node bench/settings_bench.mjs --build BUILD [--runs 3] [--rounds 10] [--keys 60]
//        [--memory-early 10] [--memory-total 100] [--out results.json]
//
// Each run starts the local cloud service (standins/cloud) and the app through the end-to-end
// harness (tests/e2e/harness), signs in the seeded demo user and opens the settings dialog. Then,
// in the page:
//
//   open      a click on a section's entry → the next paint (a requestAnimationFrame callback
//             posts a message to itself; its arrival follows the paint), the previous section's
//             page dropped and the new one mounted. Baseline: the same page area replacing the
//             children of a plain box by the same page's texts as plain <div> elements → the next
//             paint the same way. `--rounds` passes over the six sections, interleaved.
//   typing    keydown (its event time) → the next paint, for each key WebDriver types into the
//             advanced page's address field, one key every 40 ms; baseline: the same keys typed
//             into a bare <input> added to the same page, interleaved in rounds of 10.
//   memory    RSS summed over the app and its descendants (WebKit processes) after `--memory-early`
//             passes over the six sections and again after `--memory-total`; each sample is the
//             median of 5 readings 200 ms apart after 5 s of quiet.

import { memoryOverRepeats } from './lib/memory.mjs';
import { AFTER_PAINT, FILL_PLAIN_BOX, typeInterleaved, typingSetup } from './lib/paint_timing.mjs';
import { runAll } from './lib/runs.mjs';
import { screenArgs } from './lib/screen_args.mjs';
import { median, sleep } from './lib/stats.mjs';

const {
  opt,
  runs: RUNS,
  early: EARLY,
  total: TOTAL,
  harness: { byTestId, login, startApp, startCloud, stopAll, stopClouds, stopGateways, waitFor },
} = await screenArgs({
  rounds: { type: 'string', default: '10' },
  keys: { type: 'string', default: '60' },
});
const ROUNDS = Number(opt.rounds);
const KEYS = Number(opt.keys);


const SECTIONS = ['版本升级', '异常处理', '外观', '通知', '隐私与安全', '高级'];

// ---- page scripts --------------------------------------------------------------------------

// Opens a section; answers the paint time and the texts of the page it shows.
const OPEN_SCRIPT = `
  const [label, done] = arguments;${AFTER_PAINT}
  document.getElementById('__bench_plain')?.remove();
  const entry = [...document.querySelectorAll('.settings-nav__item')].find((b) => b.textContent.trim() === label);
  const t0 = performance.now();
  entry.click();
  afterPaint((t1) => {
    const page = document.querySelector('.settings-content');
    done({ ms: t1 - t0, texts: page.innerText.split('\\n').filter((t) => t.trim() !== '') });
  });`;

const PLAIN_SCRIPT = `
  const [texts, done] = arguments;${AFTER_PAINT}
  const area = document.querySelector('.settings-content').getBoundingClientRect();
  const box = document.createElement('div');
  box.id = '__bench_plain';
  box.style.cssText = 'position:fixed;overflow-y:auto;z-index:1000;background:#313338;color:#dbdee1;padding:24px;' +
    'left:' + area.left + 'px;top:' + area.top + 'px;width:' + area.width + 'px;height:' + area.height + 'px';
  document.body.appendChild(box);
  const t0 = performance.now();${FILL_PLAIN_BOX}
  afterPaint((t1) => done({ ms: t1 - t0 }));`;

const TYPING_SETUP = typingSetup(
  'page',
  'input',
  'position:fixed;left:8px;bottom:8px;width:220px;height:32px;z-index:1000;background:#1e1f22;color:#dbdee1;border:none',
);

// ---- one run -------------------------------------------------------------------------------
async function oneRun() {
  const cloud = await startCloud();
  let app;
  try {
    app = await startApp({ env: cloud.appEnv });
    const { driver } = app;
    await driver.manage().setTimeouts({ script: 120000 });
    await login(app, cloud);
    await (await waitFor(async () => (await driver.findElements(byTestId('open-settings')))[0], { message: 'open-settings' })).click();
    await waitFor(async () => (await driver.findElements(byTestId('settings-dialog'))).length > 0, { message: 'settings dialog' });
    // Every page once, so that each has loaded what it asks the native half for.
    for (const label of SECTIONS) {
      await driver.executeAsyncScript(OPEN_SCRIPT, label);
      await sleep(300);
    }

    const open = [];
    const plain = [];
    const perSection = Object.fromEntries(SECTIONS.map((s) => [s, { ours: [], plain: [] }]));
    for (let round = 0; round < ROUNDS; round++) {
      for (const label of SECTIONS) {
        const ours = await driver.executeAsyncScript(OPEN_SCRIPT, label);
        const base = await driver.executeAsyncScript(PLAIN_SCRIPT, ours.texts);
        open.push(ours.ms);
        plain.push(base.ms);
        perSection[label].ours.push(ours.ms);
        perSection[label].plain.push(base.ms);
        await sleep(100);
      }
    }

    // Typing into the advanced page's address field.
    await driver.executeAsyncScript(OPEN_SCRIPT, '高级');
    await sleep(500);
    await driver.executeScript(TYPING_SETUP);
    const typing = await typeInterleaved(driver, await driver.findElement(byTestId('advanced-api')), 'page', KEYS);

    // Memory over many passes.
    const appPid = app.pidOfApp();
    const memory = await memoryOverRepeats(appPid, EARLY, TOTAL, async () => {
      for (const label of SECTIONS) {
        await driver.executeAsyncScript(OPEN_SCRIPT, label);
        await sleep(20);
      }
    });

    const sections = Object.fromEntries(
      Object.entries(perSection).map(([label, v]) => [label, { ours: median(v.ours), plain: median(v.plain) }]),
    );
    return {
      open: { ours: median(open), plain: median(plain), sections },
      typing: { page: median(typing.page), bare: median(typing.bare), n: typing.page.length },
      memory,
    };
  } finally {
    await app?.stop();
    await stopGateways().catch(() => {});
    await cloud.stop();
  }
}

await runAll({
  results: { runs: RUNS, rounds: ROUNDS, sections: SECTIONS, memoryEarly: EARLY, memoryTotal: TOTAL },
  runs: RUNS,
  oneRun,
  describe: (res) =>
    `open ${res.open.ours.toFixed(1)} ms (plain ${res.open.plain.toFixed(1)} ms), ` +
    `keypress ${res.typing.page.toFixed(1)} ms (bare ${res.typing.bare.toFixed(1)} ms, ${res.typing.n} keys), ` +
    `RSS ${(res.memory.early.rssKb / 1024).toFixed(1)} MiB after ${EARLY} passes -> ${(res.memory.late.rssKb / 1024).toFixed(1)} MiB after ${TOTAL}`,
  out: opt.out,
  stop: [stopAll, stopClouds],
});
