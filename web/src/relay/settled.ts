// What a promise settled to, known without waiting. A relayed message's way to its agent passes
// kept answers (the channel's members, a bot's binding, the machine hash) that are almost always
// there already; awaiting one still ends the task's synchronous run, and the store's subscribers
// (the page's render of the message just stored) run first. With `known` the relay goes on at once
// when the answer is in, and the render follows the agent call instead of preceding it.
const settled = new WeakMap<Promise<unknown>, { value: unknown }>();
const watched = new WeakSet<Promise<unknown>>();

/**
 * `{ value }` when `promise` has resolved (as seen by a callback that has already run), else
 * undefined; the first call on a promise starts watching it. A rejected promise stays unknown.
 */
export function known<T>(promise: Promise<T>): { value: T } | undefined {
  const hit = settled.get(promise);
  if (hit) return hit as { value: T };
  if (!watched.has(promise)) {
    watched.add(promise);
    promise.then(
      (value) => void settled.set(promise, { value }),
      () => {},
    );
  }
  return undefined;
}

