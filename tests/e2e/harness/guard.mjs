// Refuses to go on outside the private namespaces that scripts/in-namespace.sh sets up, so that no
// test or benchmark can ever start the app, kill a process or bind a port in the user's session.
import { readFileSync, readlinkSync } from 'node:fs';

function nsOf(pid, kind) {
  return readlinkSync(`/proc/${pid}/ns/${kind}`);
}

// Returns a reason string when the current process is not confined, or null when it is.
export function confinementProblem(env = process.env) {
  const outerPid = env.TIDARO_NS_OUTER_PIDNS;
  const outerNet = env.TIDARO_NS_OUTER_NETNS;
  const outerMnt = env.TIDARO_NS_OUTER_MNTNS;
  const innerPid = env.TIDARO_NS_INNER_PIDNS;
  if (!outerPid || !outerNet || !outerMnt || !innerPid) {
    return 'not started by scripts/in-namespace.sh (namespace markers missing)';
  }
  let pidNs, netNs, mntNs, initPidNs;
  try {
    pidNs = nsOf('self', 'pid');
    netNs = nsOf('self', 'net');
    mntNs = nsOf('self', 'mnt');
    // With --mount-proc, /proc shows the new pid namespace, whose pid 1 is the launcher.
    initPidNs = nsOf(1, 'pid');
  } catch (e) {
    return `cannot read /proc namespaces: ${e.message}`;
  }
  if (pidNs === outerPid) return 'pid namespace is the outer one';
  if (pidNs !== innerPid) return 'pid namespace is not the one the launcher created';
  if (initPidNs !== innerPid) return '/proc does not belong to the test pid namespace';
  if (netNs === outerNet) return 'network namespace is the outer one';
  if (mntNs === outerMnt) return 'mount namespace is the outer one';
  const initCmd = readFileSync('/proc/1/cmdline', 'utf8');
  if (!initCmd.includes('in-namespace.sh')) return 'pid 1 is not the launcher';
  // A fresh network namespace holds the loopback interface only.
  const ifaces = readFileSync('/proc/net/dev', 'utf8')
    .split('\n')
    .slice(2)
    .map((l) => l.split(':')[0].trim())
    .filter(Boolean);
  if (ifaces.some((i) => i !== 'lo')) return `network namespace has interfaces besides lo: ${ifaces.join(', ')}`;
  if (!process.env.DISPLAY) return 'DISPLAY is not set (no private Xvfb)';
  return null;
}

export function assertConfined(what = 'an end-to-end test', how = 'Run the files through tests/e2e/run-in-namespace.sh (CTest does).') {
  const problem = confinementProblem();
  if (problem) throw new Error(`refusing to run ${what} outside its private namespace: ${problem}. ${how}`);
}
