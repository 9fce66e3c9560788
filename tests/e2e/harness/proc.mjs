// Process helpers over /proc (inside the test's own pid namespace).
import { readFileSync, readdirSync, readlinkSync } from 'node:fs';

// State letter of /proc/<pid>/stat, or null when the process is gone.
function stateOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3);
  } catch {
    return null;
  }
}

// A process counts as alive while it exists and is not a zombie.
export function processAlive(pid) {
  if (!Number.isInteger(pid) || pid <= 0) return false;
  const s = stateOf(pid);
  return s !== null && s !== 'Z' && s !== 'X';
}

export function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return null;
  }
}

export function cmdlineOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').filter(Boolean);
  } catch {
    return null;
  }
}

export function exeOf(pid) {
  try {
    return readlinkSync(`/proc/${pid}/exe`);
  } catch {
    return null;
  }
}

export function allPids() {
  return readdirSync('/proc')
    .filter((n) => /^\d+$/.test(n))
    .map(Number);
}

// Live processes whose executable is `exe` (a resolved path).
export function pidsOfExe(exe) {
  return allPids().filter((p) => exeOf(p) === exe && processAlive(p));
}

// True when `pid` descends from `ancestor`.
export function descendsFrom(pid, ancestor) {
  for (let p = pid, n = 0; p && p > 1 && n < 64; n++) {
    p = parentOf(p);
    if (p === ancestor) return true;
  }
  return false;
}
