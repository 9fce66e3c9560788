// Memory of a process tree from /proc: RSS and PSS summed over a process and all its descendants
// (for the app: its WebKit network and web processes), from /proc/<pid>/smaps_rollup.
//
//   treeMemory(pid)                          // {rssKb, pssKb, processes: [{pid, comm, rssKb, pssKb}]}
//   treeMemory(pid, { skip: (pid) => bool }) // leaves out a process and its descendants
//   await settledTreeRss(pid[, quietMs])     // {rssKb, webRssKb} after quiet, median of readings
import { readFileSync, readdirSync } from 'node:fs';

import { median, settledReadings } from './stats.mjs';

/** Parent pid → child pids, for every process visible in /proc. */
export function children() {
  const map = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!map.has(ppid)) map.set(ppid, []);
      map.get(ppid).push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  return map;
}

/** The pid and all its descendants (minus skipped subtrees). */
export function treePids(root, { skip = () => false } = {}) {
  const kids = children();
  const pids = [];
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    if (pid !== root && skip(pid)) continue;
    pids.push(pid);
    stack.push(...(kids.get(pid) ?? []));
  }
  return pids;
}

/** RSS and PSS of the given processes, summed, with the figures of each. */
export function memoryOf(pids) {
  let pss = 0;
  let rss = 0;
  const processes = [];
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kb = (key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
      const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      processes.push({ pid, comm, pssKb: kb('Pss'), rssKb: kb('Rss') });
      pss += kb('Pss');
      rss += kb('Rss');
    } catch {
      // gone meanwhile
    }
  }
  return { pssKb: pss, rssKb: rss, processes };
}

export const treeMemory = (root, options) => memoryOf(treePids(root, options));

/**
 * Memory of the process tree of `pid` once quiet (lib/stats.mjs settledReadings: the median of the
 * readings): its RSS and PSS, and the WebKit web processes' share of the RSS: {rssKb, pssKb, webRssKb}.
 */
export async function settledTreeRss(pid, quietMs = 3000) {
  const read = () => {
    const m = memoryOf(treePids(pid));
    const webRssKb = m.processes.filter((p) => p.comm.startsWith('WebKitWebProces')).reduce((a, p) => a + p.rssKb, 0);
    return { rssKb: m.rssKb, pssKb: m.pssKb, webRssKb };
  };
  const samples = await settledReadings(read, { quietMs });
  const mid = (k) => median(samples.map((s) => s[k]));
  return { rssKb: mid('rssKb'), pssKb: mid('pssKb'), webRssKb: mid('webRssKb') };
}

// After a busy spell the page gives its heap back by itself once it has been quiet for 3.5 s
// (web/src/native/pageMemory.ts); readings from 3 s on straddled that moment, and the median fell
// before or after it by chance (the model page's row read +13 to +20 % or +3 %). The readings over
// repeats start past it.
const AFTER_PAGE_RELEASE_MS = 5000;

/**
 * Memory of the process tree of `pid` over a repeated action: `step(i)` run `early` times, a
 * settled reading, run on to `total` times, a settled reading:
 * {early: {after: early, rssKb, pssKb, webRssKb}, late: {after: total, …}}.
 */
export async function memoryOverRepeats(pid, early, total, step) {
  let done = 0;
  const upTo = async (n) => {
    for (; done < n; done++) await step(done);
  };
  await upTo(early);
  const first = await settledTreeRss(pid, AFTER_PAGE_RELEASE_MS);
  await upTo(total);
  const last = await settledTreeRss(pid, AFTER_PAGE_RELEASE_MS);
  return { early: { after: early, ...first }, late: { after: total, ...last } };
}
