// Prints the benchmark table from the result files scripts/bench collected:
//
//   node bench/table.mjs --page page.json --size size.json [--rpc rpc.json] [--relay relay.json]
//        [--chat chat.json] [--browser browser.json]
//
// Columns: figure | ours | baseline | ratio | budget | ok. A missing file gives "not run" rows;
// figures nobody measures yet give "not measured yet" rows.
import { existsSync, readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

const { values: opt } = parseArgs({
  options: {
    page: { type: 'string' },
    size: { type: 'string' },
    rpc: { type: 'string' },
    why: { type: 'string' }, // why the page benchmarks did not run
    'rpc-why': { type: 'string' }, // why the gateway benchmark gave no result
    relay: { type: 'string' },
    'relay-why': { type: 'string' }, // why the relay benchmark gave no result
    chat: { type: 'string' },
    'chat-why': { type: 'string' }, // why the chat screen benchmark gave no result
    browser: { type: 'string' },
    'browser-why': { type: 'string' }, // why the browser section benchmark gave no result
  },
});
const load = (f) => {
  try {
    return f && existsSync(f) ? JSON.parse(readFileSync(f, 'utf8')) : null;
  } catch {
    return null; // a run that died half-way
  }
};
const page = load(opt.page);
const size = load(opt.size);
const rpc = load(opt.rpc);
const relay = load(opt.relay);
const chat = load(opt.chat);
const browser = load(opt.browser);

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const fmt = (x, digits = 1) => (x === null || x === undefined || Number.isNaN(x) ? '-' : x.toFixed(digits));
const rows = [];
const add = (figure, ours, baseline, ratio, budget, ok) => rows.push([figure, ours, baseline, ratio, budget, ok]);
const okRatio = (ratio, limit) => (ratio <= limit ? 'yes' : 'NO');
const notYet = (figure, budget) => add(figure, 'not measured yet', '-', '-', budget, '-');
const notRun = (figure, budget, why) => add(figure, `not run${why ? ` (${why})` : ''}`, '-', '-', budget, '-');

// 1 and 2: start-up, memory, command round trip (app against the bare window).
const pageRows = [
  ['1 start-up: exec -> first paint of app root (ms)', (r) => r.firstPaintMs, 1.15, 0, 'ms'],
  ['1 memory 5 s after start, RSS all processes (MiB)', (r) => r.memory.rssKb / 1024, 1.15, 1],
  // PSS splits shared pages among every process mapping them, other programs' on the machine
  // included (another WebKit app running elsewhere lowers it): shown, not judged.
  ['1 memory 5 s after start, PSS all processes (MiB)', (r) => r.memory.pssKb / 1024, null, 1],
];
if (page) {
  for (const [figure, get, limit, digits] of pageRows) {
    const ours = median(page.app.map(get));
    const base = median(page.bare.map(get));
    const ratio = `${fmt(ours / base, 2)}x`;
    if (limit === null) add(figure, fmt(ours, digits), fmt(base, digits), ratio, '-', '-');
    else add(figure, fmt(ours, digits), fmt(base, digits), ratio, `<= ${limit}x`, okRatio(ours / base, limit));
  }
  for (const [mode, n, key] of [
    ['sequential', page.seqCalls, 'seqMs'],
    ['concurrent', page.concCalls, 'concMs'],
  ]) {
    const ours = median(page.app.map((r) => r[key])) / n;
    const base = median(page.bare.map((r) => r[key])) / n;
    add(`2 invoke ${mode} x${n}: per call (us)`, fmt(ours * 1000, 1), fmt(base * 1000, 1), `${fmt(ours / base, 2)}x`, '<= 1.2x', okRatio(ours / base, 1.2));
    add(`2 invoke ${mode} x${n}: calls/s`, fmt(1000 / ours, 0), fmt(1000 / base, 0), `${fmt(base / ours, 2)}x`, '-', '-');
  }
} else {
  for (const [figure, , limit] of pageRows) notRun(figure, limit === null ? '-' : `<= ${limit}x`, opt.why);
  for (const mode of ['sequential', 'concurrent']) notRun(`2 invoke ${mode}: per call`, '<= 1.2x', opt.why);
}

// 3: gateway calls (Google Benchmark JSON of bench/gateway_rpc_bench, when it was built and run).
const bm = (name) => {
  if (!rpc) return null;
  const runs = rpc.benchmarks.filter((b) => (b.run_name ?? b.name) === name && (b.run_type ?? 'iteration') === 'iteration');
  return runs.length ? runs : null;
};
const rt = bm('BM_StandinRpcWait/manual_time');
const echo = bm('BM_StandinRawRequest/real_time');
const piped = bm('BM_GatewayRpcWaitPipelined/real_time');
const inProcess = bm('BM_GatewayRpcWait/manual_time');
const inProcessEcho = bm('BM_RawWebSocketEcho/real_time');
const toUs = (b) => b.real_time * { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 }[b.time_unit ?? 'ns'];
const perCallUs = (runs) => median(runs.map((b) => 1e6 / b.calls));
if (rt && echo) {
  // Against the stand-in gateway: our client beside a bare WebSocket making the same request.
  const ours = perCallUs(rt);
  const base = median(echo.map(toUs));
  add('3 gateway_rpc_wait round trip, stand-in gateway (us)', fmt(ours, 1), fmt(base, 1), `${fmt(ours / base, 2)}x`, '<= 1.5x', okRatio(ours / base, 1.5));
  const standinPiped = bm('BM_StandinRpcWaitPipelined/real_time');
  if (standinPiped) {
    const perSec = median(standinPiped.map((b) => b.items_per_second));
    add('3 gateway calls pipelined, stand-in gateway (calls/s)', fmt(perSec, 0), fmt(1e6 / base, 0), `${fmt(1e6 / base / perSec, 2)}x`, '-', '-');
  }
}
if (inProcess && inProcessEcho) {
  // The client's own cost: an in-process gateway that answers at once, beside a raw echo.
  const ours = perCallUs(inProcess);
  const base = median(inProcessEcho.map(toUs));
  add('3   same, in-process gateway vs raw echo (us)', fmt(ours, 1), fmt(base, 1), `${fmt(ours / base, 2)}x`, '-', '-');
  if (piped) {
    const perSec = median(piped.map((b) => b.items_per_second));
    add('3 gateway calls pipelined (calls/s)', fmt(perSec, 0), fmt(1e6 / base, 0), `${fmt(1e6 / base / perSec, 2)}x`, '-', '-');
  }
} else if (opt['rpc-why']) {
  notRun('3 gateway_rpc_wait round trip', '<= 1.5x', opt['rpc-why']);
} else {
  notYet('3 gateway_rpc_wait round trip', '<= 1.5x');
  notYet('3 gateway calls pipelined (calls/s)', '-');
}

// 4: relay latency (bench/relay_bench.mjs): per run the median and 99th percentile over its
// messages; shown: the medians of those over runs.
const relayRuns = relay?.results?.length ? relay.results : null;
const relayWhy = opt['relay-why'] || (opt.relay ? 'no result' : '');
for (const [key, figure] of [
  ['in', '4 relay cloud message -> chat.send: median (p99) ms'],
  ['out', '4 relay final reply -> sync_message: median (p99) ms'],
]) {
  if (relayRuns) {
    const med = median(relayRuns.map((r) => r[key].median));
    const p99 = median(relayRuns.map((r) => r[key].p99));
    add(`${figure}, ${relay.messages} msgs`, `${fmt(med, 1)} (${fmt(p99, 1)})`, '-', '-', '<= 20 ms median', med <= 20 ? 'yes' : 'NO');
  } else notRun(figure, '<= 20 ms median', relayWhy);
}

// 5: front-end size.
if (size) {
  const kb = (b) => b / 1000;
  add('5 main script, brotli q11 (KB)', fmt(kb(size.main.brotli), 1), '-', '-', '<= 250 KB', size.main.brotli <= 250000 ? 'yes' : 'NO');
  add('5 embedded assets, brotli q11 (KB)', fmt(kb(size.total.brotli), 1), '-', '-', '-', '-');
} else {
  notRun('5 main script, brotli q11', '<= 250 KB');
}

// 6: memory over time (bench/relay_bench.mjs, same starts as 4): RSS of the app and its WebKit
// processes after the late count of relayed messages against after the early count.
const memFigure = relayRuns
  ? `6 RSS after ${relay.memoryTotal} relayed vs after ${relay.memoryEarly} (MiB)`
  : '6 memory after 5,000 relayed messages vs after 100';
if (relayRuns) {
  const late = median(relayRuns.map((r) => r.memory.late.rssKb / 1024));
  const early = median(relayRuns.map((r) => r.memory.early.rssKb / 1024));
  const growth = median(relayRuns.map((r) => r.memory.late.rssKb / r.memory.early.rssKb - 1)) * 100;
  add(memFigure, fmt(late, 1), fmt(early, 1), `+${fmt(growth, 1)} %`, '<= 10 % growth', growth <= 10 ? 'yes' : 'NO');
  const web = (r, k) => r.memory[k].webRssKb / 1024;
  const wLate = median(relayRuns.map((r) => web(r, 'late')));
  const wEarly = median(relayRuns.map((r) => web(r, 'early')));
  add('6   of which the web process (MiB)', fmt(wLate, 1), fmt(wEarly, 1), `+${fmt((wLate / wEarly - 1) * 100, 1)} %`, '-', '-');
} else {
  notRun(memFigure, '<= 10 % growth', relayWhy);
}

// 7: the community chat screen (bench/chat_bench.mjs): medians over runs of each run's median.
const chatRuns = chat?.results?.length ? chat.results : null;
const chatWhy = opt['chat-why'] || (opt.chat ? 'no result' : '');
if (chatRuns) {
  const open = median(chatRuns.map((r) => r.open.ours));
  const plain = median(chatRuns.map((r) => r.open.plain));
  add(`7 chat: open a channel of ${chat.perChannel} messages -> paint (ms)`, fmt(open, 1), fmt(plain, 1), `${fmt(open / plain, 2)}x`, '<= 2x', okRatio(open / plain, 2));
  const key = median(chatRuns.map((r) => r.typing.composer));
  const bare = median(chatRuns.map((r) => r.typing.bare));
  add('7 chat: keypress -> paint, composer vs bare field (ms)', fmt(key, 1), fmt(bare, 1), `${fmt(key / bare, 2)}x`, '<= 1.2x', okRatio(key / bare, 1.2));
  const late = median(chatRuns.map((r) => r.memory.late.rssKb / 1024));
  const early = median(chatRuns.map((r) => r.memory.early.rssKb / 1024));
  const growth = median(chatRuns.map((r) => r.memory.late.rssKb / r.memory.early.rssKb - 1)) * 100;
  add(`7 chat: RSS after ${chat.memoryTotal} channel switches vs after ${chat.memoryEarly} (MiB)`, fmt(late, 1), fmt(early, 1), `${growth >= 0 ? '+' : ''}${fmt(growth, 1)} %`, '<= 5 % growth', growth <= 5 ? 'yes' : 'NO');
} else {
  notRun('7 chat: open a channel of 500 messages -> paint', '<= 2x', chatWhy);
  notRun('7 chat: keypress -> paint, composer vs bare field', '<= 1.2x', chatWhy);
  notRun('7 chat: RSS after 200 channel switches vs after 10', '<= 5 % growth', chatWhy);
}

// 8: the browser connection section (bench/browser_bench.mjs): medians over runs of each run's median.
const browserRuns = browser?.results?.length ? browser.results : null;
const browserWhy = opt['browser-why'] || (opt.browser ? 'no result' : '');
if (browserRuns) {
  const section = median(browserRuns.map((r) => r.open.section));
  const ready = median(browserRuns.map((r) => r.open.ready));
  const plain = median(browserRuns.map((r) => r.open.plain));
  add('8 browser section: open -> paint vs its texts as plain elements (ms)', fmt(section, 1), fmt(plain, 1), `${fmt(section / plain, 2)}x`, '<= 2x', okRatio(section / plain, 2));
  // The ready layout waits for the install command (it copies the package each time): shown, not judged.
  add('8 browser section: open -> ready layout painted (ms)', fmt(ready, 1), fmt(plain, 1), `${fmt(ready / plain, 2)}x`, '-', '-');
  const late = median(browserRuns.map((r) => r.memory.late.rssKb / 1024));
  const early = median(browserRuns.map((r) => r.memory.early.rssKb / 1024));
  const growth = median(browserRuns.map((r) => r.memory.late.rssKb / r.memory.early.rssKb - 1)) * 100;
  add(`8 browser section: RSS after ${browser.memoryTotal} visits vs after ${browser.memoryEarly} (MiB)`, fmt(late, 1), fmt(early, 1), `${growth >= 0 ? '+' : ''}${fmt(growth, 1)} %`, '<= 5 % growth', growth <= 5 ? 'yes' : 'NO');
} else {
  notRun('8 browser section: open -> paint vs plain elements', '<= 2x', browserWhy);
  notRun('8 browser section: RSS after 50 visits vs after 5', '<= 5 % growth', browserWhy);
}

// ---- print ----
const header = ['figure', 'ours', 'baseline', 'ratio', 'budget', 'ok'];
const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
const line = (cells) => cells.map((c, i) => (i === 0 ? String(c).padEnd(widths[i]) : String(c).padStart(widths[i]))).join(' | ');
console.log(line(header));
console.log(widths.map((w) => '-'.repeat(w)).join('-|-'));
for (const r of rows) console.log(line(r));
