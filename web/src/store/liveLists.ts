// The channels' message lists as the store keeps them. A list the store made itself is appended
// to and cut in place, and its version counts its changes: an append costs no copy of the list (a
// busy channel appends hundreds of times a second to lists of hundreds of entries). A list handed
// in from outside (`setMessages`, a page of history) is copied once, at its first append. Readers
// that keep a list from one change to the next compare its version as well as the list itself
// (`listVersion`), or take `listSnapshot`, a new array whenever the list changed.

/** The list with `items` appended, cut to its newest `max` entries, as a new array. */
export function appendBounded<T>(list: readonly T[] | undefined, items: readonly T[], max: number): T[] {
  const kept = list ?? [];
  const drop = Math.max(0, kept.length + items.length - max);
  if (drop >= kept.length) return items.slice(drop - kept.length);
  const next = kept.slice(drop);
  for (const item of items) next.push(item);
  return next;
}

const versions = new WeakMap<readonly unknown[], number>();
const snapshots = new WeakMap<readonly unknown[], { version: number; copy: readonly unknown[] }>();

/** How often the list changed in place; 0 for a list the store never changed in place. */
export function listVersion(list: readonly unknown[] | undefined): number {
  return list ? (versions.get(list) ?? 0) : 0;
}

/** Marks a list the store has just made as its own: later appends change it in place. */
export function ownList<T>(list: T[]): T[] {
  if (!versions.has(list)) versions.set(list, 0);
  return list;
}

/**
 * `list` with `items` appended, cut to its newest `max` entries. The store's own lists change in
 * place (and count a version); any other list is copied first and the copy becomes the store's.
 */
export function appendInPlace<T>(list: T[] | undefined, items: readonly T[], max: number): T[] {
  if (!list || !versions.has(list)) return ownList(appendBounded(list, items, max));
  const target = list;
  for (const item of items) target.push(item);
  const drop = target.length - max;
  if (drop > 0) {
    target.copyWithin(0, drop);
    target.length = max;
  }
  versions.set(target, (versions.get(target) ?? 0) + 1);
  return target;
}

/** A copy of the list that stays the same array until the list changes again. */
export function listSnapshot<T>(list: readonly T[]): readonly T[] {
  if (!versions.has(list)) return list;
  const version = listVersion(list);
  const kept = snapshots.get(list);
  if (kept && kept.version === version) return kept.copy as readonly T[];
  const copy = list.slice();
  snapshots.set(list, { version, copy });
  return copy;
}
