// Refuses to start anything outside the private namespaces bench/run-in-namespace.sh sets up.
import { readFileSync, readlinkSync } from 'node:fs';

export function confinementProblem(env = process.env) {
  const { TIDARO_BENCH_OUTER_PIDNS: outerPid, TIDARO_BENCH_OUTER_NETNS: outerNet } = env;
  const { TIDARO_BENCH_OUTER_MNTNS: outerMnt, TIDARO_BENCH_INNER_PIDNS: innerPid } = env;
  if (!outerPid || !outerNet || !outerMnt || !innerPid) return 'not started by bench/run-in-namespace.sh';
  const ns = (pid, kind) => readlinkSync(`/proc/${pid}/ns/${kind}`);
  if (ns('self', 'pid') !== innerPid || ns(1, 'pid') !== innerPid) return 'not in the launcher\'s pid namespace';
  if (ns('self', 'net') === outerNet) return 'network namespace is the outer one';
  if (ns('self', 'mnt') === outerMnt) return 'mount namespace is the outer one';
  if (!readFileSync('/proc/1/cmdline', 'utf8').includes('run-in-namespace.sh')) return 'pid 1 is not the launcher';
  const ifaces = readFileSync('/proc/net/dev', 'utf8')
    .split('\n')
    .slice(2)
    .map((l) => l.split(':')[0].trim())
    .filter(Boolean);
  if (ifaces.some((i) => i !== 'lo')) return `interfaces besides lo: ${ifaces.join(', ')}`;
  if (!env.DISPLAY) return 'DISPLAY is not set (no private Xvfb)';
  return null;
}

export function assertConfined() {
  const problem = confinementProblem();
  if (problem) throw new Error(`refusing to start a benchmark outside its private namespace: ${problem}`);
}
