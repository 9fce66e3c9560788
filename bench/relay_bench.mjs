// Relay latency at fixed rates, a busy burst and memory over time of the app relaying cloud messages
// to its local agent gateway. Run inside scripts/in-namespace.sh (scripts/bench does):
//
//   node bench/relay_bench.mjs --build BUILD [--runs 3] [--rates 1:20,10:10,50:10,200:60]
//        [--out results.json] [--probe-storage] [--probe-heap] [--app-binary PATH]
//        [--app-env NAME=VALUE ...] [--app-output FILE] [--probe-page FILE] [--return-wait SECONDS]
//        [--idle-seconds SECONDS] [--series] [--page-setup FILE]
//
// Each run starts the local cloud service (standins/cloud) and the app (which starts the stand-in
// gateway of <build>/runtime), signs in the seeded demo user and binds a bot of this machine to the
// gateway's agent, all through the end-to-end harness (tests/e2e/harness). After one warm-up
// message, one phase per rate: the cloud pushes mentions of the bot by another member at that rate
// for that many seconds, without waiting for the replies (a busy group), then the phase waits for
// every reply. Per message, from the services' own records (all Node processes on this machine,
// the monotonic clock that every process shares, to 0.01 ms):
//   in     gateway received chat.send (its /__received `mono`) - cloud pushed the message (the
//          control answer's `pushed_mono`, taken just before its first socket write)
//   out    cloud received the sync_message (its log entry's `mono`) - gateway sent the final
//          session.message (its /__sent `mono`, just after the write)
//   total  cloud received the sync_message - cloud pushed the message
// and per phase the CPU time each process spent per message (/proc/<pid>/stat): the app's UI,
// network and web processes, the gateway and the cloud stand-in, with the load average.
// Memory: RSS summed over the app and its descendants (WebKit network and web processes) and the
// gateway (which the app starts detached, found on its port), settled (3 s of quiet, median of 5
// readings): after the early phases (1 and 10 per second), before the burst (the last, fastest
// phase) and after it, once the web process is back within 5 % of its level before the burst
// (readings once a second, at most 90 s: the relay keeps a minute of bot calls after a burst, and
// the page's second memory release follows that minute; how long it took is kept).
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { assertConfined } from './lib/confined.mjs';
import { memoryOf, treePids } from './lib/memory.mjs';
import { median, settledReadings, sleep } from './lib/stats.mjs';

const { values: opt } = parseArgs({
  options: {
    build: { type: 'string' },
    runs: { type: 'string', default: '1' },
    // rate per second : seconds, in order; the last is the burst (memory before and after it)
    rates: { type: 'string', default: '1:20,10:10,50:10,200:60' },
    out: { type: 'string' },
    'app-binary': { type: 'string' }, // another build of the app (before/after comparisons)
    // Diagnosis: `perf record -g` of the web process during the phase of this rate (--perf-out FILE).
    'perf-rate': { type: 'string' },
    'perf-out': { type: 'string', default: 'relay-web.perf' },
    // Diagnosis: counts the page's localStorage writes (calls and characters) over all phases.
    'probe-storage': { type: 'boolean', default: false },
    // Diagnosis: with each memory sample, the persisted text's length, the web and UI processes'
    // memory by kind of mapping and a second reading after 15 s more of quiet; and the app's REST
    // calls per relayed message during the 10 per second phase.
    'probe-heap': { type: 'boolean', default: false },
    // Diagnosis: extra environment for the app (and so its web process), e.g. JSC_logGC=1, and a
    // file name: FILE.run<N> receives the app's output and log file of run N.
    'app-env': { type: 'string', multiple: true, default: [] },
    'app-output': { type: 'string' },
    // Diagnosis: a script run in the page (WebDriver executeScript) with each memory sample; what
    // it returns is printed and kept in the results.
    'probe-page': { type: 'string' },
    // Diagnosis: CPU per second of each process over this many seconds of quiet before the phases.
    'idle-seconds': { type: 'string', default: '0' },
    // Diagnosis: how long to wait, at most, for the web process to come back after the burst.
    'return-wait': { type: 'string', default: '90' },
    // Diagnosis: keep each message's in and out times of the burst (the results' `series`: [in, out]
    // per message in push order), to see whether slow messages come together or apart.
    series: { type: 'boolean', default: false },
    // Diagnosis: a script run in the page once, after the warm-up message (A/B of a page change).
    'page-setup': { type: 'string' },
  },
});
if (!opt.build) throw new Error('--build BUILD is required');
const RUNS = Number(opt.runs);
const RATES = opt.rates.split(',').map((x) => x.split(':').map(Number));
if (RATES.some(([r, sec]) => !(r > 0 && sec > 0))) throw new Error('--rates: RATE:SECONDS,...');
const BURST_RATE = RATES.at(-1)[0];
const RETURN_WAIT_MS = Number(opt['return-wait']) * 1000;
const CLK_TCK = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim()) || 100;

process.env.TIDARO_BUILD_DIR = path.resolve(opt.build);

const {
  DEMO_USER,
  GATEWAY_URL,
  gatewayControl,
  isStandinGatewayCmdline,
  cmdlineOf,
  findGateway,
  login,
  startApp,
  startCloud,
  stopAll,
  stopClouds,
  stopGateways,
  waitFor,
  waitForConnectionState,
} = await import('../tests/e2e/harness/index.mjs');

const FRIEND = '100002'; // 小林, a member on another machine
const BOT_NAME = '潮汐';

// Nearest-rank percentile.
const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil((p / 100) * s.length) - 1))];
};
const summary = (xs) => ({ n: xs.length, median: median(xs), p99: percentile(xs, 99), min: Math.min(...xs), max: Math.max(...xs) });

// The gateway's records of frames received and session events sent, read and dropped (forget=1)
// so that the gateway does not keep a burst's frames for the bench; a runtime that does not know
// forget=1 answers the same and keeps its bounded record.
async function gatewayLog(kind, query) {
  const res = await fetch(`${GATEWAY_URL}/__${kind}?${new URLSearchParams({ ...query, forget: '1' })}`);
  if (!res.ok) throw new Error(`gateway GET /__${kind} → ${res.status} (a runtime without /__${kind}? rebuild)`);
  return res.json();
}

// The app and its descendants, the stand-in gateway (and anything under it) left out.
function appMemory(appPid) {
  const isGateway = (pid) => isStandinGatewayCmdline(cmdlineOf(pid));
  const app = memoryOf(treePids(appPid, { skip: isGateway }));
  app.webRssKb = app.processes.filter((p) => p.comm.startsWith('WebKitWebProces')).reduce((a, p) => a + p.rssKb, 0);
  // The app starts the gateway detached from itself: found by who listens on the gateway port.
  const gw = findGateway();
  const gateway = gw ? memoryOf(treePids(gw.pid)) : { rssKb: 0 };
  return { ...app, gatewayRssKb: gateway.rssKb, allRssKb: app.rssKb + gateway.rssKb };
}

// A process's resident memory split by kind of mapping (kB): anonymous mappings by size class
// (the JavaScript heap and malloc arenas are anonymous), and file-backed ones.
function mappingsOf(pid) {
  const out = { anonSmall: 0, anonLarge: 0, file: 0, largest: [] };
  let current = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const head = /^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ (\d+)\s*(.*)$/.exec(line);
    if (head) {
      const sizeKb = (parseInt(head[2], 16) - parseInt(head[1], 16)) / 1024;
      current = { sizeKb, anon: head[3] === '0' || head[4].startsWith('['), name: head[4] || '(anon)' };
      continue;
    }
    const rss = /^Rss:\s+(\d+) kB/.exec(line);
    if (rss && current) {
      const kb = Number(rss[1]);
      if (!current.anon) out.file += kb;
      else if (current.sizeKb >= 16 * 1024) out.anonLarge += kb;
      else out.anonSmall += kb;
      if (current.anon && kb > 4096) out.largest.push({ name: current.name, sizeKb: current.sizeKb, rssKb: kb });
    }
  }
  out.largest.sort((a, b) => b.rssKb - a.rssKb).splice(8);
  return out;
}

async function heapProbe(app, appPid) {
  const web = appMemory(appPid).processes.find((p) => p.comm.startsWith('WebKitWebProces'));
  const page = await app.driver.executeScript(`
    const text = localStorage.getItem('tidaro-state') ?? '';
    return { persistedChars: text.length, persistedMessages: (text.match(/"senderId"/g) ?? []).length };`);
  return { page, web: web ? mappingsOf(web.pid) : null, ui: mappingsOf(appPid) };
}

async function settledMemory(appPid, app) {
  const samples = await settledReadings(() => appMemory(appPid));
  const pick = (key) => median(samples.map((s) => s[key]));
  const mid = samples.find((s) => s.rssKb === pick('rssKb')) ?? samples[2];
  let probe;
  if (opt['probe-heap']) {
    probe = await heapProbe(app, appPid);
    await sleep(15000);
    const later = await heapProbe(app, appPid);
    probe.after15s = { webRssKb: appMemory(appPid).webRssKb, web: later.web, ui: later.ui };
    process.stderr.write(`    probe: ${JSON.stringify(probe)}\n`);
  }
  let page;
  if (opt['probe-page']) {
    page = await app.driver.executeScript(readFileSync(opt['probe-page'], 'utf8'));
    process.stderr.write(`    page probe: ${JSON.stringify(page)}\n`);
  }
  return {
    rssKb: pick('rssKb'),
    pssKb: pick('pssKb'),
    webRssKb: pick('webRssKb'),
    gatewayRssKb: pick('gatewayRssKb'),
    allRssKb: pick('allRssKb'),
    processes: mid.processes,
    probe,
    page,
  };
}

// ---- CPU per process ----

// utime + stime of one process in ms, or null when it is gone.
function cpuMsOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return ((Number(f[11]) + Number(f[12])) * 1000) / CLK_TCK;
  } catch {
    return null;
  }
}

// The processes whose CPU time a phase reports: the app's UI, network and web processes, the
// gateway it started and the cloud stand-in.
function processesOf(appPid, cloud) {
  const out = { ui: appPid };
  for (const p of memoryOf(treePids(appPid)).processes) {
    if (p.comm.startsWith('WebKitWebProces')) out.web = p.pid;
    else if (p.comm.startsWith('WebKitNetworkPr')) out.network = p.pid;
  }
  const gw = findGateway();
  if (gw) out.gateway = gw.pid;
  if (cloud.child?.pid) out.cloud = cloud.child.pid;
  return out;
}

const cpuSnapshot = (procs) => Object.fromEntries(Object.entries(procs).map(([k, pid]) => [k, cpuMsOf(pid)]));

// ---- one paced phase ----

// "... 计时 <run>-<tag>-<i>\n" in a mention, its chat.send text and the reply's text.
const KEY = /计时 (\d+)-(\w+)-(\d+)\n/;
function keyOf(text) {
  const m = KEY.exec(String(text ?? ''));
  return m ? { run: Number(m[1]), tag: m[2], i: Number(m[3]) } : null;
}

// A control request that failed on a connection the service had just closed, made again.
async function retried(fn, times = 3) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await fn();
    } catch (e) {
      if (attempt >= times) throw e;
      await sleep(50);
    }
  }
}

// A moment as both stand-ins record it: wall-clock ms and, where they give it, the monotonic clock
// (µs, one clock for every process of the machine). A span uses the monotonic clock when both of
// its ends have it (to 0.01 ms), else the wall clock (1 ms resolution).
const stamp = (wall, monoUs) => ({ wall, mono: Number.isFinite(monoUs) ? monoUs / 1000 : null });
const between = (a, b) => (a.mono !== null && b.mono !== null ? Math.round((b.mono - a.mono) * 100) / 100 : b.wall - a.wall);

async function pacedPhase({ cloud, post, appPid, run, tag, rate, seconds }) {
  const n = Math.max(1, Math.round(rate * seconds));
  const pushed = new Map(); // i -> the cloud's push time
  const sendAt = new Map(); // i -> the gateway's receipt of chat.send
  const runOf = new Map(); // i -> run id
  const finalAt = new Map(); // run id -> the gateway's send of the final reply
  const syncAt = new Map(); // i -> the cloud's receipt of the sync_message
  let recvMark = await gatewayControl.mark();
  let sentMark = (await gatewayControl.state()).sentTotal ?? 0;
  let logSeq = await cloud.lastSeq();
  const ours = (k) => k && k.run === run && k.tag === tag;

  // The stand-ins keep bounded logs: read them (the gateway's, and dropped) as the phase goes. A read that fails (a control
  // connection closed under load) is taken again at the next round; the marks move only on success.
  const poll = () => pollOnce().catch((e) => process.stderr.write(`    (a log read failed, taken again: ${e.message})\n`));
  const pollOnce = async () => {
    const recvTotal = await gatewayControl.mark();
    for (const r of await gatewayLog('received', { method: 'chat.send', since: recvMark, detail: '1' })) {
      const k = keyOf(r.frame.params?.message);
      if (ours(k) && !sendAt.has(k.i)) {
        sendAt.set(k.i, stamp(r.at, r.mono));
        runOf.set(k.i, r.frame.params.idempotencyKey);
      }
    }
    recvMark = recvTotal;
    const sentTotal = (await gatewayControl.state()).sentTotal ?? 0;
    for (const e of await gatewayLog('sent', { event: 'session.message', since: sentMark })) {
      if (e.state === 'final' && !finalAt.has(e.runId)) finalAt.set(e.runId, stamp(e.at, e.mono));
    }
    sentMark = sentTotal;
    for (const e of await cloud.log({ since: logSeq, via: 'ws', type: 'sync_message' })) {
      logSeq = Math.max(logSeq, e.seq);
      const k = keyOf(e.frame?.content);
      if (ours(k) && !syncAt.has(k.i)) syncAt.set(k.i, stamp(Date.parse(e.at), e.mono));
    }
  };

  const procs = processesOf(appPid, cloud);
  const cpu0 = cpuSnapshot(procs);
  const load0 = os.loadavg()[0];
  let polling = true;
  const poller = (async () => {
    while (polling) {
      await poll();
      await sleep(500);
    }
  })();

  const t0 = Date.now() + 20;
  const posts = [];
  for (let i = 0; i < n; i++) {
    const wait = t0 + (i * 1000) / rate - Date.now();
    if (wait > 0) await sleep(wait);
    posts.push(retried(() => post(`${tag}-${i}`)).then((m) => pushed.set(i, stamp(m.timestamp, m.pushed_mono))));
  }
  const sentRate = (n * 1000) / Math.max(1, Date.now() - t0);
  await Promise.all(posts);
  try {
    await waitFor(() => syncAt.size >= n, { timeout: 120000, interval: 100, message: `${n - syncAt.size} replies of the ${rate}/s phase` });
  } catch (e) {
    polling = false;
    await poller;
    await poll();
    const missing = [...Array(n).keys()].filter((i) => !syncAt.has(i)).slice(0, 10);
    for (const i of missing) {
      const runId = runOf.get(i);
      process.stderr.write(`    message ${tag}-${i}: chat.send ${sendAt.has(i) ? 'received' : 'missing'}, final reply ${runId && finalAt.has(runId) ? 'sent' : 'missing'}\n`);
    }
    throw e;
  }
  const cpu1 = cpuSnapshot(procs);
  const load1 = os.loadavg()[0];
  polling = false;
  await poller;
  await poll();

  const inMs = [];
  const outMs = [];
  const totalMs = [];
  for (let i = 0; i < n; i++) {
    const fin = finalAt.get(runOf.get(i));
    if (!sendAt.has(i) || fin === undefined) throw new Error(`message ${tag}-${i}: no chat.send or no final reply in the gateway's logs`);
    inMs.push(between(pushed.get(i), sendAt.get(i)));
    outMs.push(between(fin, syncAt.get(i)));
    totalMs.push(between(pushed.get(i), syncAt.get(i)));
  }
  const cpuMsPerMessage = {};
  for (const k of Object.keys(procs)) if (cpu0[k] !== null && cpu1[k] !== null) cpuMsPerMessage[k] = (cpu1[k] - cpu0[k]) / n;
  return {
    rate,
    seconds,
    messages: n,
    sentRate,
    in: summary(inMs),
    out: summary(outMs),
    total: summary(totalMs),
    cpuMsPerMessage,
    load: [load0.toFixed(1), load1.toFixed(1)],
    ...(opt.series && rate === BURST_RATE ? { series: inMs.map((x, i) => [x, outMs[i]]) } : {}),
  };
}

async function oneRun(run) {
  const cloud = await startCloud();
  let app;
  try {
    const extra = opt['app-env'].map((kv) => [kv.slice(0, kv.indexOf('=')), kv.slice(kv.indexOf('=') + 1)]);
    const env = { ...cloud.appEnv, ...Object.fromEntries(extra) };
    app = await startApp({ env, binary: opt['app-binary'] ? path.resolve(opt['app-binary']) : undefined });
    const hash = (await app.invoke('get_machine_hash')).value;
    if (!hash) throw new Error('the app gave no machine hash');
    const bot = await cloud.control('POST', 'bots', { owner_id: DEMO_USER.id, name: BOT_NAME, machine_hash: hash, device_name: 'bench' });
    await cloud.control('POST', 'bindings', { bot_id: bot.bot_id, agent_id: 'openclaw/main', machine_hash: hash });
    const community = await cloud.control('POST', 'communities', {
      name: '中继计时',
      owner_id: DEMO_USER.id,
      members: [FRIEND],
      bots: [bot.bot_id],
      channels: ['计时'],
    });
    const channelId = community.channels.find((c) => c.name === '计时').id;

    await login(app, cloud);
    await waitForConnectionState(app, 'Authenticated');
    await waitFor(async () => (await cloud.control('GET', 'sockets')).sockets.some((s) => s.user_id === DEMO_USER.id), {
      timeout: 60000,
      message: 'the app registered its cloud socket',
    });
    await waitFor(
      async () => {
        const r = await app.invoke('read_tidaro_config', { key: 'bot_ids' });
        return r.ok && (r.value?.bot_ids ?? []).includes(bot.bot_id);
      },
      { timeout: 60000, message: 'the local bot list holds the bot' },
    );
    await waitFor(async () => (await cloud.log({ path: '/api/bot/sync' })).some((e) => e.status === 200), {
      timeout: 60000,
      message: 'bot presence synced',
    });
    const appPid = app.pidOfApp();

    const contentOf = (i) => `@${BOT_NAME} 计时 ${run}-${i}`; // i: "warm" or "<tag>-<n>"
    const post = (i) =>
      cloud.control('POST', 'messages', { channel_id: channelId, sender_id: FRIEND, content: contentOf(i), mentioned_ids: [bot.bot_id] });
    const isReply = (frame, i) => frame.sender_id === bot.bot_id && frame.content.startsWith(`收到：${contentOf(i)}\n`);

    // One warm-up message (first subscription of the session, first calls of each kind).
    {
      const since = await cloud.lastSeq();
      await post('warm');
      await waitFor(async () => (await cloud.log({ since, via: 'ws', type: 'sync_message' })).some((e) => isReply(e.frame, 'warm')), {
        timeout: 60000,
        interval: 5,
        message: 'the reply to the warm-up message',
      });
    }

    // The page's errors and warnings from here on, for the report of a message that got no reply.
    await app.driver.executeScript(`
      const keep = window.__benchConsole = [];
      for (const level of ['error', 'warn']) {
        const original = console[level].bind(console);
        console[level] = (...args) => {
          keep.push(level + ' ' + args.map((a) => (a instanceof Error ? a.message : typeof a === 'string' ? a : JSON.stringify(a))).join(' ').slice(0, 300));
          if (keep.length > 100) keep.shift();
          original(...args);
        };
      }`);
    if (opt['page-setup']) {
      const said = await app.driver.executeScript(readFileSync(opt['page-setup'], 'utf8'));
      if (said !== undefined && said !== null) process.stderr.write(`    page setup: ${JSON.stringify(said)}\n`);
    }
    if (opt['probe-storage']) {
      await app.driver.executeScript(`
        // Calls, characters and time (ms) of the page's storage writes, console lines, socket sends
        // and the synchronous part of its fetches.
        const probe = (window.__benchStorage = { calls: 0, chars: 0, ms: 0, console: { calls: 0, ms: 0 }, send: { calls: 0, ms: 0 }, fetch: { calls: 0, ms: 0 } });
        const timed = (into, fn) => function (...args) {
          const t = performance.now();
          try { return fn.apply(this, args); } finally { into.ms += performance.now() - t; into.calls++; }
        };
        const set = Storage.prototype.setItem;
        Storage.prototype.setItem = function (k, v) {
          probe.chars += String(k).length + String(v).length;
          const t = performance.now();
          try { return set.call(this, k, v); } finally { probe.ms += performance.now() - t; probe.calls++; }
        };
        for (const level of ['log', 'warn', 'error']) console[level] = timed(probe.console, console[level]);
        WebSocket.prototype.send = timed(probe.send, WebSocket.prototype.send);
        window.fetch = timed(probe.fetch, window.fetch);`);
    }
    if (Number(opt['idle-seconds']) > 0) {
      const procs = processesOf(appPid, cloud);
      const seconds = Number(opt['idle-seconds']);
      const before = cpuSnapshot(procs);
      await sleep(seconds * 1000);
      const after = cpuSnapshot(procs);
      const perSecond = Object.keys(procs).map((k) => `${k} ${((after[k] - before[k]) / seconds).toFixed(1)}`);
      process.stderr.write(`    quiet for ${seconds} s: CPU ms per second ${perSecond.join(', ')}\n`);
    }
    // ---- paced phases: the cloud pushes mentions at a fixed rate, replies are not awaited ----
    const phases = {};
    const memory = {};
    let restPerMessage;
    for (const [rate, seconds] of RATES) {
      const tag = `r${rate}`;
      const restSeq = await cloud.lastSeq();
      if (rate === BURST_RATE) memory.beforeBurst = await settledMemory(appPid, app);
      let perf;
      if (opt['perf-rate'] && Number(opt['perf-rate']) === rate) {
        const web = processesOf(appPid, cloud).web;
        perf = spawn('perf', ['record', '-k', '1', '-F', '999', '-g', '-p', String(web), '-o', `${opt['perf-out']}.run${run}`], { stdio: 'ignore' });
      }
      const phase = await pacedPhase({ cloud, post, appPid, run, tag, rate, seconds });
      if (perf) {
        perf.kill('SIGINT');
        await new Promise((resolve) => perf.once('exit', resolve));
      }
      phases[tag] = phase;
      process.stderr.write(
        `    ${rate}/s for ${seconds} s (sent at ${phase.sentRate.toFixed(0)}/s, load ${phase.load.join(' ')}): ` +
          `in ${phase.in.median} (p99 ${phase.in.p99}) ms, out ${phase.out.median} (p99 ${phase.out.p99}) ms, ` +
          `push -> sync_message ${phase.total.median} (p99 ${phase.total.p99}) ms; CPU ms/message ` +
          `${Object.entries(phase.cpuMsPerMessage).map(([k, v]) => `${k} ${v.toFixed(2)}`).join(', ')}\n`,
      );
      if (opt['probe-heap'] && rate === 10) {
        const rest = await cloud.log({ since: restSeq, via: 'rest' });
        const byPath = {};
        for (const e of rest) {
          const key = `${e.method} ${e.path.replace(/\/\d+/g, '/{id}')}`;
          byPath[key] = (byPath[key] ?? 0) + 1;
        }
        restPerMessage = { total: rest.length / phase.messages, byPath };
        process.stderr.write(`    REST calls per relayed message at 10/s: ${JSON.stringify(restPerMessage)}\n`);
      }
      if (rate === RATES[0][0] || rate === 10) memory.early = await settledMemory(appPid, app);
    }
    memory.early ??= memory.beforeBurst;
    // After the burst: readings once a second until the web process is back within 5 % of its
    // level before it (at most RETURN_WAIT_MS), then the settled reading.
    const t = Date.now();
    const limit = memory.beforeBurst.webRssKb * 1.05;
    const trail = [];
    while (Date.now() - t < RETURN_WAIT_MS) {
      const m = appMemory(appPid);
      trail.push({ afterMs: Date.now() - t, webRssKb: m.webRssKb, rssKb: m.rssKb });
      if (trail.length >= 3 && trail.slice(-3).every((x) => x.webRssKb <= limit)) break;
      await sleep(1000);
    }
    memory.afterBurst = { ...(await settledMemory(appPid, app)), returnMs: Date.now() - t, trail };
    const storage = opt['probe-storage'] ? await app.driver.executeScript('return window.__benchStorage') : undefined;
    if (storage) {
      const total = Object.values(phases).reduce((a, p) => a + p.messages, 0);
      const per = (x) => `${(x.calls / total).toFixed(2)} calls ${(x.ms / total).toFixed(3)} ms`;
      process.stderr.write(
        `    per message: localStorage writes ${per(storage)} ${(storage.chars / total / 1024).toFixed(1)} K characters; ` +
          `console ${per(storage.console)}; socket send ${per(storage.send)}; fetch (synchronous part) ${per(storage.fetch)}\n`,
      );
    }
    return { phases, memory, restPerMessage, storage };
  } finally {
    if (app && opt['app-output']) {
      const logs = app.logs();
      writeFileSync(`${opt['app-output']}.run${run}`, `${logs.stdout}\n--- log file ---\n${logs.file}`);
    }
    await app?.stop();
    await stopGateways().catch(() => {});
    await cloud.stop();
  }
}

const results = { runs: RUNS, rates: RATES, load: [], results: [] };
try {
  for (let r = 1; r <= RUNS; r++) {
    const res = await oneRun(r);
    results.results.push(res);
    const m = res.memory;
    const mib = (kb) => (kb / 1024).toFixed(1);
    process.stderr.write(
      `  run ${r}/${RUNS}: RSS ${mib(m.early.rssKb)} MiB early, gateway ${mib(m.early.gatewayRssKb)} MiB; web process ` +
        `${mib(m.beforeBurst.webRssKb)} MiB before the burst -> ${mib(m.afterBurst.webRssKb)} MiB after ` +
        `(${(m.afterBurst.returnMs / 1000).toFixed(0)} s)\n`,
    );
  }
} finally {
  await stopAll();
  await stopClouds();
}
const json = JSON.stringify(results, null, 2);
if (opt.out) writeFileSync(opt.out, json);
else process.stdout.write(json + '\n');
