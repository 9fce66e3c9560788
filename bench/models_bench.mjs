// The model page (settings section "模型配置"): opening it with a full configuration, typing into
// one of its key fields, and memory over many openings. Run inside scripts/in-namespace.sh
// (scripts/bench does):
//
//   node bench/models_bench.mjs --build BUILD [--runs 3] [--opens 20] [--keys 60]
//        [--memory-early 10] [--memory-total 200] [--out results.json]
//
// Each run gives the app a home holding five AI providers with keys (the page's limit), ten video
// models (its limit) and a MiniMax search key, starts the local cloud service and the app through
// the end-to-end harness, signs in the demo user and opens the settings dialog. Then, in the page:
//
//   open      a click on "模型配置" → the next paint after the page shows its 5 model rows, its 10
//             video rows and the stored search key (a requestAnimationFrame callback posts a message
//             to itself; its arrival follows the paint). Baseline: the same page, from the same empty
//             section, a click on another section without a page ("通知"), then asking the same data
//             the same way (the cloud's provider list, then list_ai_providers, get_web_search_config,
//             get_video_config) and painting the same texts as plain <div>s in the dialog's content
//             area, where the page goes → the next paint. `--opens` of
//             each, interleaved; between two the dialog shows its empty section.
//   typing    keydown (its event time) → the next paint, for each key WebDriver types into the page's
//             Tavily key field; baseline: the same keys into a bare password <input> (keys are typed
//             into password fields) placed in the same dialog's content area above the page,
//             interleaved in rounds of 10. (A field anywhere in
//             the settings dialog costs several times one outside it: the dialog's own share is
//             not the page's, so both fields sit inside it.)
//   memory    RSS summed over the app and its descendants after `--memory-early` openings and closings
//             of the page and again after `--memory-total`; each sample the median of 5 readings after
//             5 s of quiet.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { memoryOverRepeats } from './lib/memory.mjs';
import { AFTER_PAINT as AFTER_PAINT_PRELUDE, typeInterleaved } from './lib/paint_timing.mjs';
import { runAll } from './lib/runs.mjs';
import { screenArgs } from './lib/screen_args.mjs';
import { median, sleep } from './lib/stats.mjs';

const {
  opt,
  runs: RUNS,
  early: EARLY,
  total: TOTAL,
  harness: { login, startApp, startCloud, stopAll, stopClouds, stopGateways, waitFor, byTestId },
} = await screenArgs({
  opens: { type: 'string', default: '20' },
  keys: { type: 'string', default: '60' },
}, { memoryEarly: '10', memoryTotal: '200' });
const OPENS = Number(opt.opens);
const KEYS = Number(opt.keys);
const MODEL_ROWS = 5;
const VIDEO_ROWS = 10;


// ---- the configuration -----------------------------------------------------------------------
function seedHome(root) {
  const home = path.join(root, 'home');
  const openclawHome = path.join(root, 'oc');
  const providers = {
    deepseek: ['deepseek-v4-pro', 'DeepSeek V4 Pro'],
    openai: ['gpt-5.5', 'GPT-5.5'],
    anthropic: ['claude-sonnet-5', 'Claude Sonnet 5'],
    zhipu: ['glm-5.2', 'GLM-5.2'],
    moonshot: ['kimi-k3', 'Kimi K3'],
  };
  const config = {
    agents: { defaults: { model: { primary: 'zhipu/glm-5.2' } } },
    models: { providers: {} },
    plugins: { entries: { minimax: { config: { webSearch: { apiKey: 'mm-bench-0123456789', region: 'cn' } } } } },
    tools: { web: { search: { enabled: true, provider: 'minimax' } } },
  };
  for (const [id, [model, name]] of Object.entries(providers)) {
    config.models.providers[id] = {
      api: 'openai-completions',
      apiKey: `sk-bench-${id}-0123456789`,
      baseUrl: `https://${id}.example/v1`,
      models: [{ contextWindow: 1000000, id: model, input: ['text'], maxTokens: 98304, name, reasoning: false }],
    };
  }
  const video = {
    models: Array.from({ length: VIDEO_ROWS }, (_, i) => ({
      provider: 'minimax',
      model: `Video-${i + 1}`,
      name: `视频模型 ${i + 1}`,
      apiKey: `vk-bench-${String(i).padStart(4, '0')}`,
    })),
  };
  mkdirSync(path.join(openclawHome, '.openclaw'), { recursive: true, mode: 0o700 });
  mkdirSync(path.join(home, '.tidaro'), { recursive: true, mode: 0o700 });
  writeFileSync(path.join(openclawHome, '.openclaw', 'openclaw.json'), JSON.stringify(config, null, 2), { mode: 0o600 });
  writeFileSync(path.join(home, '.tidaro', 'video.json'), JSON.stringify(video, null, 2), { mode: 0o600 });
  return { home, openclawHome };
}

// ---- page scripts ----------------------------------------------------------------------------
const AFTER_PAINT = `${AFTER_PAINT_PRELUDE}
  const navButton = (label) => [...document.querySelectorAll('nav[aria-label="设置分区"] button')]
    .find((b) => b.textContent.trim() === label);`;

const OPEN_SCRIPT = `
  const [models, videos, done] = arguments;${AFTER_PAINT}
  document.getElementById('__bench_plain')?.remove();
  const complete = () =>
    document.querySelectorAll('[data-testid="model-row"]').length === models &&
    document.querySelectorAll('[data-testid="video-row"]').length === videos &&
    document.querySelector('[data-testid="search-section"] .mc-key-row') !== null;
  const t0 = performance.now();
  navButton('模型配置').click();
  const watch = () => (complete() ? afterPaint((t1) => done({ ms: t1 - t0 })) : requestAnimationFrame(watch));
  watch();`;

const CLOSE_SCRIPT = `
  const [done] = arguments;${AFTER_PAINT}
  navButton('高级').click();
  afterPaint(() => done(true));`;

const PLAIN_SCRIPT = `
  const [done] = arguments;${AFTER_PAINT}
  const api = window.__TIDARO__;
  const box = document.createElement('div');
  box.id = '__bench_plain';
  const t0 = performance.now();
  // The dialog switches to another section without a page, as it switches to the model page.
  navButton('通知').click();
  (async () => {
    const cloud = await fetch(api.config.cloudBaseUrl + '/api/ai/providers').then((r) => r.json()).catch(() => ({ providers: [] }));
    const names = new Map((cloud.providers ?? []).map((p) => [p.id, p.name]));
    const rows = await api.invoke('list_ai_providers', {});
    const search = await api.invoke('get_web_search_config', {});
    const video = await api.invoke('get_video_config', {});
    const frag = document.createDocumentFragment();
    const line = (text) => {
      const div = document.createElement('div');
      div.textContent = text;
      frag.appendChild(div);
    };
    line('模型配置');
    for (const r of rows) line(r.name + ' ' + (names.get(r.provider) ?? r.provider) + (r.isDefault ? ' 默认' : '') + ' API Key：' + r.apiKeyMasked);
    line('视频配置');
    video.models.forEach((v, i) => line((v.name || v.model) + ' ' + (names.get(v.provider) ?? v.provider) + (i === 0 ? ' 默认' : ' 备用 ' + i) + ' API Key：' + v.apiKeyMasked));
    line('搜索配置');
    line('MiniMax Token Plan API Key 已配置 ' + search.minimaxKeyMasked);
    line('Tavily Key');
    box.replaceChildren(frag);
    // In the dialog's content area, where the page goes (the empty section's placeholder hidden).
    const area = document.querySelector('.settings-content');
    for (const child of area.children) child.style.display = 'none';
    area.appendChild(box);
    afterPaint((t1) => done({ ms: t1 - t0 }));
  })();`;

const PLAIN_CLEAR = `
  document.getElementById('__bench_plain')?.remove();
  for (const child of document.querySelector('.settings-content')?.children ?? []) child.style.display = '';`;

const TYPING_SETUP = `${AFTER_PAINT}
  if (!window.__benchKeys) {
    window.__benchKeys = [];
    document.addEventListener('keydown', (e) => {
      if (e.key.length !== 1 || e.ctrlKey) return;
      const start = e.timeStamp;
      const target = e.target.id === '__bench_field' ? 'bare' : 'page';
      afterPaint((t1) => window.__benchKeys.push({ target, ms: t1 - start }));
    }, true);
    // In the dialog's content area too, above the page: both fields sit in the same dialog.
    const field = document.createElement('input');
    field.id = '__bench_field';
    field.type = 'password';
    field.style.cssText = 'display:block;width:240px;height:32px;margin-bottom:8px';
    const area = document.querySelector('.settings-content');
    area.insertBefore(field, area.firstChild);
  }`;

// ---- one run ---------------------------------------------------------------------------------

async function oneRun() {
  const root = mkdtempSync(path.join(tmpdir(), 'tidaro-models-bench-'));
  const { home, openclawHome } = seedHome(root);
  const cloud = await startCloud();
  let app;
  try {
    app = await startApp({ home, openclawHome, env: cloud.appEnv });
    const { driver } = app;
    await driver.manage().setTimeouts({ script: 120000 });
    await login(app, cloud);
    await (await waitFor(async () => (await driver.findElements(byTestId('open-settings')))[0], { message: 'open-settings' })).click();
    await waitFor(async () => (await driver.findElements(byTestId('settings-dialog'))).length > 0, { message: 'settings' });
    await driver.executeAsyncScript(CLOSE_SCRIPT);

    const open = [];
    const plain = [];
    for (let i = 0; i < OPENS; i++) {
      open.push((await driver.executeAsyncScript(OPEN_SCRIPT, MODEL_ROWS, VIDEO_ROWS)).ms);
      await driver.executeAsyncScript(CLOSE_SCRIPT);
      await sleep(100);
      plain.push((await driver.executeAsyncScript(PLAIN_SCRIPT)).ms);
      await driver.executeScript(PLAIN_CLEAR);
      await sleep(100);
    }

    // Typing into the page's Tavily key field, with the page open.
    await driver.executeAsyncScript(OPEN_SCRIPT, MODEL_ROWS, VIDEO_ROWS);
    await sleep(300);
    await driver.executeScript(TYPING_SETUP);
    const typing = await typeInterleaved(driver, await driver.findElement(byTestId('tavily-key')), 'page', KEYS);

    // Memory over many openings of the page.
    const appPid = app.pidOfApp();
    const memory = await memoryOverRepeats(appPid, EARLY, TOTAL, async () => {
      await driver.executeAsyncScript(CLOSE_SCRIPT);
      await driver.executeAsyncScript(OPEN_SCRIPT, MODEL_ROWS, VIDEO_ROWS);
    });

    return {
      open: { ours: median(open), plain: median(plain), oursAll: open, plainAll: plain },
      typing: { page: median(typing.page), bare: median(typing.bare), n: typing.page.length, all: typing },
      memory,
    };
  } finally {
    await app?.stop();
    await stopGateways().catch(() => {});
    await cloud.stop();
    rmSync(root, { recursive: true, force: true });
  }
}

await runAll({
  results: { runs: RUNS, opens: OPENS, memoryEarly: EARLY, memoryTotal: TOTAL },
  runs: RUNS,
  oneRun,
  describe: (res) =>
    `open ${res.open.ours.toFixed(1)} ms (plain ${res.open.plain.toFixed(1)} ms), ` +
    `keypress ${res.typing.page.toFixed(1)} ms (bare ${res.typing.bare.toFixed(1)} ms, ${res.typing.n} keys), ` +
    `RSS ${(res.memory.early.rssKb / 1024).toFixed(1)} MiB after ${EARLY} openings -> ${(res.memory.late.rssKb / 1024).toFixed(1)} MiB after ${TOTAL}`,
  out: opt.out,
  stop: [stopAll, stopClouds],
});
