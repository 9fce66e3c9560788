// Start-up, memory and command round trip of the app beside the bare window (bench/bare_window.cpp).
// Run inside scripts/in-namespace.sh (scripts/bench does):
//
//   node bench/page_bench.mjs --build BUILD [--runs 5] [--out results.json] [--app-binary PATH]
//
// Each run starts each program afresh (fresh HOME and data directories), alternating which goes
// first, and measures:
//   first paint   exec of the binary -> the page's first contentful paint (wall clock: the wrapper's
//                 $EPOCHREALTIME against performance.timeOrigin + the paint entry's startTime). The
//                 page's #root is empty until React renders the application root, so the first
//                 contentful paint is the first paint of the application root.
//   memory        10 s after exec: PSS and RSS summed over every process the program started: its
//                 descendants (the WebKit network and web processes) and, for the app, the gateway
//                 it starts detached (found on the gateway port); the bare window is measured with
//                 the gateway program started alone beside it (same runtime, fresh home), so both
//                 sides count a gateway.
//   round trip    page-side loops, timed as whole loops with performance.now(): 2,000 sequential
//                 calls and 1,000 concurrent ones of get_app_version (the app, through
//                 window.__TIDARO__.invoke) or of the same message over the bare script message
//                 channel (the bare window: answered at once, no dispatch).
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { launch, sleep, waitFor } from './lib/launch.mjs';
import { DEFINE_CALL } from './lib/page_calls.mjs';
import { memoryOf, treePids } from './lib/memory.mjs';

const { values: opt } = parseArgs({
  options: {
    build: { type: 'string' },
    runs: { type: 'string', default: '5' },
    out: { type: 'string' },
    seq: { type: 'string', default: '2000' },
    conc: { type: 'string', default: '1000' },
    'loops-per-start': { type: 'string', default: '3' },
    // A concurrent loop takes 15-50 ms against a 1 ms timer: more of them per start, for the same
    // confidence as the sequential loops' 400 ms.
    'conc-loops-per-start': { type: 'string', default: '15' },
    'app-binary': { type: 'string' }, // another build of the app (before/after comparisons)
  },
});
if (!opt.build) throw new Error('--build BUILD is required');
const build = path.resolve(opt.build);
process.env.TIDARO_BUILD_DIR = build;
const { findGateway, freePort, runtimeNode, runtimeScript, stopGateways } = await import('../tests/e2e/harness/index.mjs');
const runs = Number(opt.runs);
const SEQ = Number(opt.seq);
const CONC = Number(opt.conc);
const LOOPS = Number(opt['loops-per-start']);
const CONC_LOOPS = Number(opt['conc-loops-per-start']);
const MEMORY_AT_MS = 10000;

const targets = {
  app: { binary: path.resolve(opt['app-binary'] ?? path.join(build, 'tidaro')), browserName: 'tidaro' },
  bare: { binary: path.join(build, 'bench', 'bench_bare_window'), browserName: 'tidaro-bare' },
};

// ---- page-side scripts -----------------------------------------------------------------------
const PAINT_SCRIPT = `
  const fcp = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  const root = document.getElementById('root');
  return fcp ? { timeOrigin: performance.timeOrigin, fcp: fcp.startTime,
                 rootRendered: !!(root && root.firstElementChild) } : null;`;

const LOOP_SCRIPT = `
  const [which, n, mode, done] = arguments;${DEFINE_CALL}
  (async () => {
    const first = await call();
    const t0 = performance.now();
    if (mode === 'seq') { for (let i = 0; i < n; i++) await call(); }
    else { await Promise.all(Array.from({ length: n }, call)); }
    const ms = performance.now() - t0;
    done({ ms, first });
  })().catch((e) => done({ error: String(e && e.message || e) }));`;

async function loop(driver, which, n, mode) {
  const r = await driver.executeAsyncScript(LOOP_SCRIPT, which, n, mode);
  if (r.error) throw new Error(`${which} ${mode} loop: ${r.error}`);
  return r;
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

// ---- one start of one program ----------------------------------------------------------------
// The gateway program alone, as the app starts it, with a fresh home, on a port of its own.
async function startGatewayAlone(dir) {
  const home = path.join(dir, 'gateway-alone');
  mkdirSync(home, { recursive: true });
  const port = await freePort();
  const child = spawn(runtimeNode(), [runtimeScript(), 'gateway', 'run', '--allow-unconfigured', '--port', String(port)], {
    env: { ...process.env, HOME: home, OPENCLAW_HOME: home },
    stdio: 'ignore',
  });
  return {
    pid: child.pid,
    stop: () =>
      new Promise((resolve) => {
        if (child.exitCode !== null || child.signalCode !== null) return resolve();
        child.once('exit', resolve);
        child.kill('SIGTERM');
      }),
  };
}

// Every process of the program at this moment: its tree and its gateway's.
function programMemory(which, run, gatewayAlone) {
  const app = treePids(run.pid);
  const gatewayPid = which === 'app' ? findGateway()?.pid : gatewayAlone?.pid;
  const gateway = gatewayPid ? memoryOf(treePids(gatewayPid)) : { rssKb: 0, pssKb: 0, processes: [] };
  const all = memoryOf(app);
  return {
    rssKb: all.rssKb + gateway.rssKb,
    pssKb: all.pssKb + gateway.pssKb,
    gatewayRssKb: gateway.rssKb,
    windowRssKb: all.rssKb,
    processes: [...all.processes, ...gateway.processes],
  };
}

async function measure(which) {
  const dir = mkdtempSync(path.join(os.tmpdir(), `${which}-`));
  // Started together with the bare window: both sides' gateways start at the same moment.
  const gatewayAlone = which === 'bare' ? await startGatewayAlone(dir) : null;
  const run = await launch({ ...targets[which], dir });
  try {
    const paint = await waitFor(() => run.driver.executeScript(PAINT_SCRIPT), {
      timeout: 30000,
      interval: 20,
      message: `${which}: first contentful paint`,
    });
    if (!paint.rootRendered) throw new Error(`${which}: painted without the application root`);
    const firstPaintMs = paint.timeOrigin + paint.fcp - run.execMs;
    const navigationMs = paint.timeOrigin - run.execMs;

    const wait = run.execMs + MEMORY_AT_MS - Date.now();
    if (wait > 0) await sleep(wait);
    const memory = programMemory(which, run, gatewayAlone);
    if (!memory.gatewayRssKb) throw new Error(`${which}: no gateway running ${MEMORY_AT_MS / 1000} s after start`);

    // A short warm-up, then the timed loops.
    await loop(run.driver, which, 200, 'seq');
    const seq = [];
    const conc = [];
    let answer;
    for (let i = 0; i < Math.max(LOOPS, CONC_LOOPS); i++) {
      if (i < LOOPS) {
        const s = await loop(run.driver, which, SEQ, 'seq');
        seq.push(s.ms);
        answer = s.first;
      }
      if (i < CONC_LOOPS) conc.push((await loop(run.driver, which, CONC, 'conc')).ms);
    }
    return { firstPaintMs, navigationMs, memory, seqMs: median(seq), concMs: median(conc), concLoopsMs: conc, answer };
  } finally {
    await run.stop();
    await gatewayAlone?.stop();
    // The app's gateway outlives the app (it is started detached): ended, so that the next start
    // starts its own.
    if (which === 'app') await stopGateways().catch(() => {});
    if (process.env.TIDARO_BENCH_KEEP !== '1') rmSync(dir, { recursive: true, force: true });
  }
}

// ---- main ------------------------------------------------------------------------------------
const results = { runs, seqCalls: SEQ, concCalls: CONC, memoryAtMs: MEMORY_AT_MS, app: [], bare: [] };
for (let i = 0; i < runs; i++) {
  const order = i % 2 === 0 ? ['bare', 'app'] : ['app', 'bare'];
  for (const which of order) {
    const r = await measure(which);
    results[which].push(r);
    process.stderr.write(
      `  run ${i + 1}/${runs} ${which.padEnd(4)}: first paint ${r.firstPaintMs.toFixed(0)} ms ` +
        `(navigation at ${r.navigationMs.toFixed(0)} ms), PSS ${(r.memory.pssKb / 1024).toFixed(1)} MiB, ` +
        `RSS ${(r.memory.rssKb / 1024).toFixed(1)} MiB (gateway ${(r.memory.gatewayRssKb / 1024).toFixed(1)}), ${SEQ} seq ${r.seqMs.toFixed(0)} ms, ` +
        `${CONC} conc ${r.concMs.toFixed(0)} ms\n`,
    );
  }
}
const json = JSON.stringify(results, null, 2);
if (opt.out) writeFileSync(opt.out, json);
else process.stdout.write(json + '\n');
