// Relay latency and memory over time of the app relaying cloud messages to its local agent gateway.
// Run inside scripts/in-namespace.sh (scripts/bench does):
//
//   node bench/relay_bench.mjs --build BUILD [--runs 3] [--messages 200] [--memory-total 5000]
//        [--memory-early 100] [--batch 25] [--out results.json] [--probe-storage] [--probe-heap]
//        [--app-env NAME=VALUE ...] [--app-output FILE] [--probe-page FILE]
//
// Each run starts the local cloud service (standins/cloud) and the app (which starts the stand-in
// gateway of <build>/runtime), signs in the seeded demo user and binds a bot of this machine to the
// gateway's agent, all through the end-to-end harness (tests/e2e/harness). Then:
//
//   latency   `--messages` mentions of the bot by another member, one at a time (each waits for the
//             bot's sync_message before the next). Per message, from the services' own clocks (both
//             Node processes on this machine, Date.now()):
//               in:  gateway received chat.send (its /__received `at`)
//                    - cloud created and pushed the message (the message's `timestamp`, taken just
//                      before the socket write)
//               out: cloud received the sync_message (its log entry's `at`)
//                    - gateway sent the final session.message (its /__sent `at`, just after the write)
//             Both clocks have 1 ms resolution.
//   memory    RSS (and PSS) summed over the app and its descendants (WebKit network and web
//             processes; the stand-in gateway is left out and shown apart) once `--memory-early`
//             messages were relayed, and again after `--memory-total`, the rest sent in pipelined
//             batches of `--batch`. Each sample is the median of 5 readings after 3 s of quiet.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { assertConfined } from './lib/confined.mjs';
import { memoryOf, treePids } from './lib/memory.mjs';
import { median, settledReadings, sleep } from './lib/stats.mjs';

const { values: opt } = parseArgs({
  options: {
    build: { type: 'string' },
    runs: { type: 'string', default: '1' },
    messages: { type: 'string', default: '200' },
    'memory-early': { type: 'string', default: '100' },
    'memory-total': { type: 'string', default: '5000' },
    batch: { type: 'string', default: '25' },
    out: { type: 'string' },
    // Diagnosis: counts the page's localStorage writes (calls and characters) during the latency phase.
    'probe-storage': { type: 'boolean', default: false },
    // Diagnosis: with each memory sample, the persisted text's length, the web process's memory by
    // kind of mapping and a second reading after 15 s more of quiet; and the app's REST calls per
    // relayed message during the latency phase.
    'probe-heap': { type: 'boolean', default: false },
    // Diagnosis: extra environment for the app (and so its web process), e.g. JSC_logGC=1, and a
    // file name: FILE.run<N> receives the app's output and log file of run N.
    'app-env': { type: 'string', multiple: true, default: [] },
    'app-output': { type: 'string' },
    // Diagnosis: a script run in the page (WebDriver executeScript) with each memory sample; what
    // it returns is printed and kept in the results.
    'probe-page': { type: 'string' },
  },
});
if (!opt.build) throw new Error('--build BUILD is required');
const RUNS = Number(opt.runs);
const MESSAGES = Number(opt.messages);
const EARLY = Number(opt['memory-early']);
const TOTAL = Number(opt['memory-total']);
const BATCH = Number(opt.batch);
if (EARLY > MESSAGES) throw new Error('--memory-early must not exceed --messages');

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

async function gatewaySent(query) {
  const res = await fetch(`${GATEWAY_URL}/__sent?${new URLSearchParams(query)}`);
  if (!res.ok) throw new Error(`gateway GET /__sent → ${res.status} (a runtime without /__sent? rebuild)`);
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
  return { ...app, gatewayRssKb: gateway.rssKb };
}

// The web process's resident memory split by kind of mapping (kB): anonymous mappings by size class
// (the JavaScript heap and malloc arenas are anonymous), and file-backed ones.
function webMappings(pid) {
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
  return { page, web: web ? webMappings(web.pid) : null };
}

async function settledMemory(appPid, app) {
  const samples = await settledReadings(() => appMemory(appPid));
  const pick = (key) => median(samples.map((s) => s[key]));
  const mid = samples.find((s) => s.rssKb === pick('rssKb')) ?? samples[2];
  let probe;
  if (opt['probe-heap']) {
    probe = await heapProbe(app, appPid);
    await sleep(15000);
    probe.after15s = { webRssKb: appMemory(appPid).webRssKb, web: (await heapProbe(app, appPid)).web };
    process.stderr.write(`    probe: ${JSON.stringify(probe)}\n`);
  }
  let page;
  if (opt['probe-page']) {
    page = await app.driver.executeScript(readFileSync(opt['probe-page'], 'utf8'));
    process.stderr.write(`    page probe: ${JSON.stringify(page)}\n`);
  }
  return { rssKb: pick('rssKb'), pssKb: pick('pssKb'), webRssKb: pick('webRssKb'), gatewayRssKb: pick('gatewayRssKb'), processes: mid.processes, probe, page };
}

async function oneRun(run) {
  const cloud = await startCloud();
  let app;
  try {
    const extra = opt['app-env'].map((kv) => [kv.slice(0, kv.indexOf('=')), kv.slice(kv.indexOf('=') + 1)]);
    const env = { ...cloud.appEnv, ...Object.fromEntries(extra) };
    app = await startApp({ env });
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

    const contentOf = (i) => `@${BOT_NAME} 计时 ${run}-${i}`;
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
    if (opt['probe-storage']) {
      await app.driver.executeScript(`
        const set = Storage.prototype.setItem;
        window.__benchStorage = { calls: 0, chars: 0 };
        Storage.prototype.setItem = function (k, v) {
          window.__benchStorage.calls++; window.__benchStorage.chars += String(k).length + String(v).length;
          return set.call(this, k, v);
        };`);
    }
    // ---- latency: one message at a time ----
    const mark = await gatewayControl.mark();
    const firstSeq = await cloud.lastSeq();
    const posted = [];
    const syncAt = [];
    let memoryEarly = null;
    let paused = 0;
    const t0 = Date.now();
    for (let i = 0; i < MESSAGES; i++) {
      const since = await cloud.lastSeq();
      const before = Date.now();
      const msg = await post(i);
      const after = Date.now();
      posted.push({ i, pushedAt: msg.timestamp, bracket: [before, after] });
      const entry = await waitFor(
        async () => (await cloud.log({ since, via: 'ws', type: 'sync_message' })).find((e) => isReply(e.frame, i)),
        { timeout: 60000, interval: 2, message: `the reply to message ${i}` },
      );
      syncAt.push(Date.parse(entry.at));
      if (i + 1 === EARLY) {
        const t = Date.now();
        memoryEarly = await settledMemory(appPid, app);
        paused += Date.now() - t;
      }
    }
    const sequentialMs = Date.now() - t0 - paused;
    // Each request the page makes through the web view keeps a few KB in the web process for good
    // (bench/README.md, row 6): how many the app makes per relayed message.
    let restPerMessage;
    if (opt['probe-heap']) {
      const rest = await cloud.log({ since: firstSeq, via: 'rest' });
      const byPath = {};
      for (const e of rest) {
        const key = `${e.method} ${e.path.replace(/\/\d+/g, '/{id}')}`;
        byPath[key] = (byPath[key] ?? 0) + 1;
      }
      restPerMessage = { total: rest.length / MESSAGES, byPath };
      process.stderr.write(`    REST calls per relayed message: ${JSON.stringify(restPerMessage)}\n`);
      const frames = await gatewayControl.received({ since: mark });
      const byMethod = {};
      for (const f of frames) byMethod[f.method] = (byMethod[f.method] ?? 0) + 1 / MESSAGES;
      process.stderr.write(`    gateway requests per relayed message: ${JSON.stringify(byMethod)}\n`);
    }
    const storage = opt['probe-storage'] ? await app.driver.executeScript('return window.__benchStorage') : undefined;
    if (storage) process.stderr.write(`    localStorage writes: ${(storage.calls / MESSAGES).toFixed(1)} per message, ${(storage.chars / MESSAGES / 1024).toFixed(0)} K characters per message\n`);

    const sends = await gatewayControl.received({ method: 'chat.send', since: mark, detail: true });
    const sent = await gatewaySent({ event: 'session.message' });
    const finals = new Map(sent.filter((r) => r.state === 'final').map((r) => [r.runId, r]));
    const inMs = [];
    const outMs = [];
    const pushBracketMs = [];
    const turnMs = []; // chat.send received -> final reply sent, inside the stand-in (not the app's)
    for (const p of posted) {
      const send = sends.find((s) => typeof s.frame.params?.message === 'string' && s.frame.params.message.startsWith(`${contentOf(p.i)}\n`));
      if (!send) throw new Error(`no chat.send for message ${p.i}`);
      const fin = finals.get(send.frame.params.idempotencyKey);
      if (!fin) throw new Error(`no final session.message for message ${p.i}`);
      inMs.push(send.at - p.pushedAt);
      outMs.push(syncAt[p.i] - fin.at);
      turnMs.push(fin.at - send.at);
      pushBracketMs.push(p.bracket[1] - p.bracket[0]);
    }
    const chatSendCount = sends.filter((s) => String(s.frame.params?.message ?? '').includes(` 计时 ${run}-`)).length;
    if (chatSendCount !== MESSAGES) throw new Error(`${chatSendCount} chat.send frames for ${MESSAGES} messages`);

    // ---- memory over time: the rest up to TOTAL, pipelined in batches ----
    const trail = [];
    const tPipe = Date.now();
    for (let next = MESSAGES; next < TOTAL; ) {
      const n = Math.min(BATCH, TOTAL - next);
      const since = await cloud.lastSeq();
      const batch = Array.from({ length: n }, (_, k) => next + k);
      for (const i of batch) await post(i);
      const replied = async () => {
        const frames = (await cloud.log({ since, via: 'ws', type: 'sync_message' })).map((e) => e.frame);
        return batch.filter((i) => frames.some((f) => isReply(f, i)));
      };
      try {
        await waitFor(async () => (await replied()).length === batch.length, {
          timeout: 120000,
          interval: 20,
          message: `the replies to messages ${batch[0]}..${batch.at(-1)}`,
        });
      } catch (e) {
        // Where the missing ones stopped: at the gateway's door, in the agent, or on the way back.
        const done = new Set(await replied());
        const sendsNow = await gatewayControl.received({ method: 'chat.send', since: mark, detail: true });
        const sentNow = await gatewaySent({ event: 'session.message' });
        for (const i of batch.filter((k) => !done.has(k))) {
          const send = sendsNow.find((x) => String(x.frame.params?.message ?? '').startsWith(`${contentOf(i)}\n`));
          const fin = send && sentNow.find((r) => r.state === 'final' && r.runId === send.frame.params.idempotencyKey);
          process.stderr.write(`    message ${i}: chat.send ${send ? 'received' : 'missing'}, final reply ${fin ? 'sent' : 'missing'}\n`);
        }
        const errors = await app.driver.executeScript('return window.__benchConsole ?? null').catch(() => null);
        if (errors) process.stderr.write(`    page errors and warnings (last ${errors.length}):\n${errors.map((x) => `      ${x}`).join('\n')}\n`);
        throw e;
      }
      next += n;
      if (next % 500 === 0) {
        // One unsettled reading, for the shape of the growth (linear: something kept per message).
        const m = appMemory(appPid);
        trail.push({ after: next, rssKb: m.rssKb, webRssKb: m.webRssKb, gatewayRssKb: m.gatewayRssKb });
        if (next % 1000 === 0) process.stderr.write(`    relayed ${next}/${TOTAL}, RSS ${(m.rssKb / 1024).toFixed(1)} MiB\n`);
      }
    }
    const pipelinedMs = Date.now() - tPipe;
    const memoryLate = await settledMemory(appPid, app);
    const log = await cloud.log({ since: firstSeq, via: 'ws', type: 'sync_message' });

    return {
      messages: MESSAGES,
      inMs,
      outMs,
      gatewayTurnMs: summary(turnMs),
      in: summary(inMs),
      out: summary(outMs),
      pushBracket: summary(pushBracketMs),
      storage,
      restPerMessage,
      sequentialMsPerMessage: sequentialMs / MESSAGES,
      pipelinedMessagesPerSec: TOTAL > MESSAGES ? ((TOTAL - MESSAGES) * 1000) / pipelinedMs : null,
      memory: { early: { after: EARLY, ...memoryEarly }, late: { after: TOTAL, ...memoryLate }, trail },
      syncMessagesInLastLogWindow: log.length,
    };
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

const results = { runs: RUNS, messages: MESSAGES, memoryEarly: EARLY, memoryTotal: TOTAL, batch: BATCH, results: [] };
try {
  for (let r = 1; r <= RUNS; r++) {
    const res = await oneRun(r);
    results.results.push(res);
    const m = res.memory;
    process.stderr.write(
      `  run ${r}/${RUNS}: in median ${res.in.median} ms p99 ${res.in.p99} ms, out median ${res.out.median} ms p99 ${res.out.p99} ms, ` +
        `${res.sequentialMsPerMessage.toFixed(1)} ms/message one at a time, ${res.pipelinedMessagesPerSec?.toFixed(0) ?? '-'} messages/s pipelined, ` +
        `RSS ${(m.early.rssKb / 1024).toFixed(1)} MiB after ${EARLY} -> ${(m.late.rssKb / 1024).toFixed(1)} MiB after ${TOTAL} ` +
        `(gateway ${(m.early.gatewayRssKb / 1024).toFixed(1)} -> ${(m.late.gatewayRssKb / 1024).toFixed(1)} MiB)\n`,
    );
  }
} finally {
  await stopAll();
  await stopClouds();
}
const json = JSON.stringify(results, null, 2);
if (opt.out) writeFileSync(opt.out, json);
else process.stdout.write(json + '\n');
