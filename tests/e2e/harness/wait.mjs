// Polling with an upper bound: the bound only keeps a broken run from hanging; nothing is asserted
// about how long anything takes.
import { setTimeout as sleep } from 'node:timers/promises';

// `options` is {timeout, interval, message}, or just the timeout in milliseconds.
export async function waitFor(cond, options = {}) {
  const { timeout = 20000, interval = 100, message } = typeof options === 'number' ? { timeout: options } : options;
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await cond();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > deadline) {
      const why = last instanceof Error ? `: ${last.message}` : '';
      throw new Error(`waitFor: ${message ?? 'condition'} not met within ${timeout} ms${why}`);
    }
    await sleep(interval);
  }
}

// Resolves with the promise's value, or rejects with `what` when it has not settled in time.
export function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    Promise.resolve(promise).finally(() => clearTimeout(timer)),
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} did not settle within ${ms} ms`)), ms);
    }),
  ]);
}
