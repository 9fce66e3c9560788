// Prints the benchmark table from the result directory scripts/bench collected:
//
//   node bench/table.mjs --results DIR
//
// DIR/quiet holds the pass run as the machine was, DIR/loaded (when present) the pass with a CPU
// burner on every core; each holds page.json, size.json, rpc.json, relay.json, chat.json,
// settings.json, models.json, conversations.json, bots.json, admin.json, browser.json, why.json
// and load.txt (the load average before and after each benchmark). Columns: figure, then for each
// pass ours | baseline | ratio | budget | ok. A missing file gives "not run" cells.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

const { values: opt } = parseArgs({ options: { results: { type: 'string' } } });
if (!opt.results) throw new Error('--results DIR is required');

const load = (f) => {
  try {
    return existsSync(f) ? JSON.parse(readFileSync(f, 'utf8')) : null;
  } catch {
    return null; // a run that died half-way
  }
};
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const fmt = (x, digits = 1) => (x === null || x === undefined || Number.isNaN(x) ? '-' : x.toFixed(digits));
const pct = (x) => `${x >= 0 ? '+' : ''}${fmt(x, 1)} %`;

/** The rows of one pass: figure → {ours, base, ratio, budget, ok}, in the table's order. */
function rowsOf(dir, loaded) {
  const page = load(path.join(dir, 'page.json'));
  const size = load(path.join(dir, 'size.json'));
  const rpc = load(path.join(dir, 'rpc.json'));
  const relay = load(path.join(dir, 'relay.json'));
  const chat = load(path.join(dir, 'chat.json'));
  const why = load(path.join(dir, 'why.json')) ?? {};
  const rows = [];
  const add = (figure, ours, base = '-', ratio = '-', budget = '-', ok = '-') => rows.push({ figure, ours, base, ratio, budget, ok });
  const yes = (cond) => (cond ? 'yes' : 'NO');
  const notRun = (figure, budget, reason) => add(figure, `not run${reason ? ` (${reason})` : ''}`, '-', '-', budget, '-');

  // 1 and 2: start-up, memory, command round trip (app against the bare window).
  const pageRows = [
    ['1 start-up: exec -> first paint of app root (ms)', (r) => r.firstPaintMs, 1.15, 0],
    ['1 memory 10 s after start, RSS every process incl. gateway (MiB)', (r) => r.memory.rssKb / 1024, 1.15, 1],
    ['1   of which the gateway (MiB)', (r) => (r.memory.gatewayRssKb ?? 0) / 1024, null, 1],
    // PSS splits shared pages among every process mapping them, other programs' on the machine
    // included: shown, not judged.
    ['1 memory 10 s after start, PSS every process (MiB)', (r) => r.memory.pssKb / 1024, null, 1],
  ];
  if (page) {
    for (const [figure, get, limit, digits] of pageRows) {
      const ours = median(page.app.map(get));
      const base = median(page.bare.map(get));
      const ratio = `${fmt(ours / base, 2)}x`;
      if (limit === null) add(figure, fmt(ours, digits), fmt(base, digits), ratio);
      else add(figure, fmt(ours, digits), fmt(base, digits), ratio, `<= ${limit}x`, yes(ours / base <= limit));
    }
    for (const [mode, n, key] of [
      ['sequential', page.seqCalls, 'seqMs'],
      ['concurrent', page.concCalls, 'concMs'],
    ]) {
      const ours = median(page.app.map((r) => r[key])) / n;
      const base = median(page.bare.map((r) => r[key])) / n;
      add(`2 invoke ${mode} x${n}: per call (us)`, fmt(ours * 1000, 1), fmt(base * 1000, 1), `${fmt(ours / base, 2)}x`, '<= 1.2x', yes(ours / base <= 1.2));
    }
  } else {
    for (const [figure, , limit] of pageRows) notRun(figure, limit === null ? '-' : `<= ${limit}x`, why.page);
    for (const mode of ['sequential', 'concurrent']) notRun(`2 invoke ${mode}: per call (us)`, '<= 1.2x', why.page);
  }

  // 3: gateway calls (Google Benchmark JSON of bench/gateway_rpc_bench).
  const bm = (name) => {
    if (!rpc) return null;
    const runs = rpc.benchmarks.filter((b) => (b.run_name ?? b.name) === name && (b.run_type ?? 'iteration') === 'iteration');
    return runs.length ? runs : null;
  };
  const interleaved = bm('BM_StandinInterleaved/manual_time');
  const rtLimit = loaded ? 1.5 : 1.2;
  if (interleaved) {
    // Our client and a bare WebSocket against the same stand-in, batches interleaved at random.
    const ours = median(interleaved.map((b) => b.client_us));
    const base = median(interleaved.map((b) => b.bare_us));
    const ratio = median(interleaved.map((b) => b.client_us / b.bare_us));
    add('3 gateway round trip, stand-in, interleaved with bare client (us)', fmt(ours, 1), fmt(base, 1), `${fmt(ratio, 2)}x`, `<= ${rtLimit}x`, yes(ratio <= rtLimit));
  } else {
    notRun('3 gateway round trip, stand-in, interleaved with bare client (us)', `<= ${rtLimit}x`, why.rpc || 'no result');
  }
  const piped = bm('BM_StandinRpcWaitPipelined/real_time');
  if (piped) add('3 gateway calls pipelined, stand-in (calls/s)', fmt(median(piped.map((b) => b.items_per_second)), 0));
  const inProcess = bm('BM_GatewayRpcWait/manual_time');
  const inProcessEcho = bm('BM_RawWebSocketEcho/real_time');
  if (inProcess && inProcessEcho) {
    const toUs = (b) => b.real_time * { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 }[b.time_unit ?? 'ns'];
    const ours = median(inProcess.map((b) => 1e6 / b.calls));
    const base = median(inProcessEcho.map(toUs));
    add('3   client alone: in-process gateway vs raw echo (us)', fmt(ours, 1), fmt(base, 1), `${fmt(ours / base, 2)}x`);
  }

  // 4: relay at fixed rates (bench/relay_bench.mjs): per run the median and 99th percentile over
  // the phase's messages; shown: the medians of those over runs.
  const relayRuns = relay?.results?.length ? relay.results : null;
  const rates = relay?.rates ?? [[1, 20], [10, 10], [50, 10], [200, 60]];
  const burst = rates.at(-1)[0];
  for (const [rate, seconds] of rates) {
    const isBurst = rate === burst;
    const [medLimit, p99Limit] = isBurst ? [20, 100] : loaded ? [15, null] : [5, 20];
    const budget = `<= ${medLimit}${p99Limit ? ` (${p99Limit})` : ''} ms`;
    for (const [key, what] of [
      ['in', 'cloud message -> chat.send'],
      ['out', 'final reply -> sync_message'],
    ]) {
      const figure = `4 relay ${rate}/s${isBurst ? ` for ${seconds} s` : ''}: ${what}, median (p99) ms`;
      if (!relayRuns) {
        notRun(figure, budget, why.relay || 'no result');
        continue;
      }
      const phases = relayRuns.map((r) => r.phases[`r${rate}`]).filter(Boolean);
      const med = median(phases.map((p) => p[key].median));
      const p99 = median(phases.map((p) => p[key].p99));
      add(figure, `${fmt(med, 2)} (${fmt(p99, 1)})`, '-', '-', budget, yes(med <= medLimit && (p99Limit === null || p99 <= p99Limit)));
    }
  }
  if (relayRuns) {
    for (const [rate] of rates) {
      const phases = relayRuns.map((r) => r.phases[`r${rate}`]).filter(Boolean);
      const cpu = (k) => median(phases.map((p) => p.cpuMsPerMessage[k] ?? NaN));
      add(
        `4   CPU ms per message at ${rate}/s: web / network / UI / gateway`,
        `${fmt(cpu('web'), 2)} / ${fmt(cpu('network'), 2)} / ${fmt(cpu('ui'), 2)} / ${fmt(cpu('gateway'), 2)}`,
      );
    }
  }

  // 5: front-end size.
  if (size) {
    add('5 main script, brotli q11 (KB)', fmt(size.main.brotli / 1000, 1), '-', '-', '<= 250 KB', yes(size.main.brotli <= 250000));
  } else notRun('5 main script, brotli q11 (KB)', '<= 250 KB');

  // 6: memory over time (same starts as 4).
  if (relayRuns) {
    const m = (r, k, f) => r.memory[k][f] / 1024;
    const growth = median(relayRuns.map((r) => m(r, 'afterBurst', 'allRssKb') / m(r, 'early', 'allRssKb') - 1)) * 100;
    add(
      '6 RSS every process incl. gateway: after all phases vs after 1/s and 10/s (MiB)',
      fmt(median(relayRuns.map((r) => m(r, 'afterBurst', 'allRssKb'))), 1),
      fmt(median(relayRuns.map((r) => m(r, 'early', 'allRssKb'))), 1),
      pct(growth),
      '<= 10 % growth',
      yes(growth <= 10),
    );
    const back = median(relayRuns.map((r) => m(r, 'afterBurst', 'webRssKb') / m(r, 'beforeBurst', 'webRssKb') - 1)) * 100;
    add(
      `6 web process RSS after the ${burst}/s burst vs before it (MiB)`,
      fmt(median(relayRuns.map((r) => m(r, 'afterBurst', 'webRssKb'))), 1),
      fmt(median(relayRuns.map((r) => m(r, 'beforeBurst', 'webRssKb'))), 1),
      pct(back),
      '<= 5 %',
      yes(back <= 5),
    );
    add('6   seconds until back (median over runs)', fmt(median(relayRuns.map((r) => r.memory.afterBurst.returnMs / 1000)), 0));
  } else {
    notRun('6 RSS after all relay phases vs after the early ones', '<= 10 % growth', why.relay || 'no result');
    notRun('6 web process RSS after the burst vs before it', '<= 5 %', why.relay || 'no result');
  }

  // 7: the community chat screen (bench/chat_bench.mjs): medians over runs of each run's median.
  const chatRuns = chat?.results?.length ? chat.results : null;
  if (chatRuns) {
    const open = median(chatRuns.map((r) => r.open.ours));
    const plain = median(chatRuns.map((r) => r.open.plain));
    add(`7 chat: open a channel of ${chat.perChannel} messages -> paint (ms)`, fmt(open, 1), fmt(plain, 1), `${fmt(open / plain, 2)}x`, '<= 2x', yes(open / plain <= 2));
    const key = median(chatRuns.map((r) => r.typing.composer));
    const bare = median(chatRuns.map((r) => r.typing.bare));
    add('7 chat: keypress -> paint, composer vs bare field (ms)', fmt(key, 1), fmt(bare, 1), `${fmt(key / bare, 2)}x`, '<= 1.2x', yes(key / bare <= 1.2));
    const late = median(chatRuns.map((r) => r.memory.late.rssKb / 1024));
    const early = median(chatRuns.map((r) => r.memory.early.rssKb / 1024));
    const growth = median(chatRuns.map((r) => r.memory.late.rssKb / r.memory.early.rssKb - 1)) * 100;
    add(`7 chat: RSS after ${chat.memoryTotal} channel switches vs after ${chat.memoryEarly} (MiB)`, fmt(late, 1), fmt(early, 1), pct(growth), '<= 5 % growth', yes(growth <= 5));
  } else {
    notRun('7 chat: open a channel of 500 messages -> paint (ms)', '<= 2x', why.chat || 'no result');
    notRun('7 chat: keypress -> paint, composer vs bare field (ms)', '<= 1.2x', why.chat || 'no result');
    notRun('7 chat: RSS after 200 channel switches vs after 10 (MiB)', '<= 5 % growth', why.chat || 'no result');
  }

  // 8 to 13: the screens measured like the chat screen (open -> paint against plain elements,
  // typing against a bare field, memory over repeated openings): medians over runs of each run's
  // median. Each entry: the row number and name, the result file, and the figures it measures.
  const screens = [
    { n: 8, name: 'settings', file: 'settings', opens: [['open', 'open a system page']], typing: ['page', 'address field'], memory: 'passes over the pages' },
    { n: 9, name: 'model page', file: 'models', opens: [['open', 'open with 5 models, 10 video models']], typing: ['page', 'key field'], memory: 'openings' },
    { n: 10, name: 'conversation list', file: 'conversations', opens: [['open', 'open 1000 conversations (vs plain rows)']] },
    { n: 11, name: 'my bots', file: 'bots', opens: [['open', 'open the page with 120 bots']], memory: 'opens' },
    {
      n: 12,
      name: 'administration',
      file: 'admin',
      opens: [['community', 'community settings member list of 301'], ['channel', 'channel settings member list of 301']],
      typing: ['search', 'member search'],
      memory: 'openings of the community settings',
    },
    { n: 13, name: '智连中枢', file: 'browser', opens: [['open', 'open the page with the browser connection']], memory: 'visits' },
  ];
  for (const sc of screens) {
    const data = load(path.join(dir, `${sc.file}.json`));
    const runs = data?.results?.length ? data.results : null;
    const label = (what) => `${sc.n} ${sc.name}: ${what}`;
    const reason = why[sc.file] || 'no result';
    for (const [key, what] of sc.opens) {
      if (!runs) {
        notRun(label(`${what} -> paint (ms)`), '<= 2x', reason);
        continue;
      }
      const open = median(runs.map((r) => r[key].ours));
      const plain = median(runs.map((r) => r[key].plain));
      add(label(`${what} -> paint (ms)`), fmt(open, 1), fmt(plain, 1), `${fmt(open / plain, 2)}x`, '<= 2x', yes(open / plain <= 2));
    }
    if (sc.typing) {
      const [key, what] = sc.typing;
      if (!runs) notRun(label(`keypress -> paint, ${what} vs bare field (ms)`), '<= 1.2x', reason);
      else {
        const ours = median(runs.map((r) => r.typing[key]));
        const bare = median(runs.map((r) => r.typing.bare));
        add(label(`keypress -> paint, ${what} vs bare field (ms)`), fmt(ours, 1), fmt(bare, 1), `${fmt(ours / bare, 2)}x`, '<= 1.2x', yes(ours / bare <= 1.2));
      }
    }
    if (sc.memory) {
      if (!runs) notRun(label(`RSS over ${sc.memory} (MiB)`), '<= 5 % growth', reason);
      else {
        const late = median(runs.map((r) => r.memory.late.rssKb / 1024));
        const early = median(runs.map((r) => r.memory.early.rssKb / 1024));
        const growth = median(runs.map((r) => r.memory.late.rssKb / r.memory.early.rssKb - 1)) * 100;
        add(label(`RSS after ${data.memoryTotal} ${sc.memory} vs after ${data.memoryEarly} (MiB)`), fmt(late, 1), fmt(early, 1), pct(growth), '<= 5 % growth', yes(growth <= 5));
      }
    }
  }
  return rows;
}

const loadOf = (dir) => {
  try {
    return readFileSync(path.join(dir, 'load.txt'), 'utf8').trim().split('\n').map((l) => l.split(' ').slice(0, 2).join(' ')).join(', ');
  } catch {
    return '-';
  }
};

const quietDir = path.join(opt.results, 'quiet');
const loadedDir = path.join(opt.results, 'loaded');
const quiet = rowsOf(quietDir, false);
const loaded = existsSync(loadedDir) ? rowsOf(loadedDir, true) : null;
const byFigure = new Map((loaded ?? []).map((r) => [r.figure, r]));
const cells = (r) => (r ? [r.ours, r.base, r.ratio, r.budget, r.ok] : ['-', '-', '-', '-', '-']);
const header = ['figure', 'ours', 'baseline', 'ratio', 'budget', 'ok'];
if (loaded) header.push('loaded: ours', 'baseline', 'ratio', 'budget', 'ok');
const table = quiet.map((r) => [r.figure, ...cells(r), ...(loaded ? cells(byFigure.get(r.figure)) : [])]);

console.log(`load average (1 min) at each step, as the machine was: ${loadOf(quietDir)}`);
if (loaded) console.log(`load average (1 min) at each step, with the burner: ${loadOf(loadedDir)}`);
const widths = header.map((h, i) => Math.max(h.length, ...table.map((r) => String(r[i]).length)));
const line = (row) => row.map((c, i) => (i === 0 ? String(c).padEnd(widths[i]) : String(c).padStart(widths[i]))).join(' | ');
console.log(line(header));
console.log(widths.map((w) => '-'.repeat(w)).join('-|-'));
for (const r of table) console.log(line(r));
