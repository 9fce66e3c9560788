// Profiles the command round trip: starts one program (app or bare window) as page_bench.mjs does,
// keeps the page calling in a loop and records `perf record -g` of the program and its web process.
// Run inside scripts/in-namespace.sh:
//
//   node bench/profile_bridge.mjs --build BUILD --which app|bare --mode seq|conc|idle [--seconds 8] [--tool perf|strace] --out DIR
//
// Leaves DIR/<comm>.perf.data and DIR/<comm>.report.txt (perf report --no-children, by symbol).
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { launch, sleep } from './lib/launch.mjs';
import { DEFINE_CALL } from './lib/page_calls.mjs';

const { values: opt } = parseArgs({
  options: {
    build: { type: 'string' },
    which: { type: 'string', default: 'app' },
    mode: { type: 'string', default: 'conc' },
    seconds: { type: 'string', default: '8' },
    tool: { type: 'string', default: 'perf' },
    out: { type: 'string' },
  },
});
const build = path.resolve(opt.build);
const out = path.resolve(opt.out ?? 'bench-profile');
mkdirSync(out, { recursive: true });
const target =
  opt.which === 'app'
    ? { binary: path.join(build, 'tidaro'), browserName: 'tidaro' }
    : { binary: path.join(build, 'bench', 'bench_bare_window'), browserName: 'tidaro-bare' };

const run = await launch({ ...target, dir: mkdtempSync(path.join(os.tmpdir(), 'prof-')) });
try {
  await sleep(5000);
  const kids = readdirSync('/proc')
    .filter((n) => /^\d+$/.test(n))
    .filter((n) => {
      try {
        const stat = readFileSync(`/proc/${n}/stat`, 'utf8');
        return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === run.pid;
      } catch {
        return false;
      }
    })
    .map(Number);
  const procs = [run.pid, ...kids].map((pid) => ({ pid, comm: readFileSync(`/proc/${pid}/comm`, 'utf8').trim() }));
  const web = procs.filter((p) => p.pid === run.pid || p.comm.startsWith('WebKitWebProc'));

  // The page loops until told to stop.
  await run.driver.executeScript(
    `const [which, mode] = arguments;${DEFINE_CALL}
     window.__benchStop = false; window.__benchCalls = 0;
     (async () => {
       while (!window.__benchStop && mode !== 'idle') {
         if (mode === 'seq') { for (let i = 0; i < 1000; i++) await call(); }
         else { await Promise.all(Array.from({ length: 1000 }, call)); }
         window.__benchCalls += 1000;
       }
     })();`,
    opt.which,
    opt.mode,
  );
  // --tool strace counts system calls per thread instead of sampling (strace -c; slows the loop).
  const record = (p) =>
    opt.tool === 'strace'
      ? ['timeout', ['-s', 'INT', opt.seconds, 'strace', '-c', '-f', '-p', String(p.pid), '-o', path.join(out, `${p.comm}.strace.txt`)]]
      : ['perf', ['record', ...(process.env.PERF_CALLGRAPH ? ['--call-graph', process.env.PERF_CALLGRAPH] : ['-g']), '-F', '2000', '-p', String(p.pid), '-o', path.join(out, `${p.comm}.perf.data`), '--', 'sleep', opt.seconds]];
  const perfs = web.map((p) => spawn(...record(p), { stdio: 'ignore' }));
  await Promise.all(perfs.map((p) => new Promise((r) => p.once('exit', r))));
  const calls = await run.driver.executeScript('window.__benchStop = true; return window.__benchCalls;');
  writeFileSync(path.join(out, 'calls.txt'), `${calls} calls in ${opt.seconds} s\n`);
  for (const p of opt.tool === 'strace' ? [] : web) {
    const report = execFileSync(
      'perf',
      ['report', '-i', path.join(out, `${p.comm}.perf.data`), '--no-children', '--sort', 'dso,symbol', '--stdio', '-g', 'none'],
      { maxBuffer: 64 << 20 },
    ).toString();
    writeFileSync(path.join(out, `${p.comm}.report.txt`), report);
  }
  process.stderr.write(`${calls} calls in ${opt.seconds} s; reports in ${out}\n`);
} finally {
  await run.stop();
}
