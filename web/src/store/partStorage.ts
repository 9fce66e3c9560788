// How the persisted store reaches local storage. The store's persistence hands over a snapshot of
// the persisted fields on every change; this storage writes the changes of one task together, just
// after the task (a timer without delay: what the task's promises go on to do comes first, such as
// a relayed message's way on to its agent), and only the parts that changed since the last write.
// When changes keep coming (a busy group: hundreds of messages a second), a write follows the
// previous one by MIN_WRITE_GAP_MS at the least, carrying every change made meanwhile; the page's
// end (`pagehide`) writes what is still pending. The parts:
//   "<name>"                        {state, version}: every persisted field except `messages`
//   "<name>:messages"               the ids of the channels whose lists are kept, in order
//   "<name>:messages:<channel id>"  one channel's kept list
// A snapshot field is "changed" when it is a different object than in the last write: the store
// replaces what it edits, and the trimmed lists are the same objects until their source changes.
// A record written by an older build (messages inside "<name>") is read as well.
import type { PersistStorage, StorageValue } from 'zustand/middleware';

/** Local storage as this module uses it; a write reports whether it was stored. */
export interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): boolean;
  removeItem(key: string): void;
}

type Lists = Record<string, unknown[]>;
type WithMessages = { messages?: Lists };

// A second: in a busy group one channel's kept list (two hundred messages, some 120 KB) is
// serialised and handed to the storage process again on every write; at ten writes a second the
// storage process spent a third of a millisecond per relayed message on it. A crash can lose the
// last second of what is kept here; the cloud holds it as well.
export const MIN_WRITE_GAP_MS = 1_000;

export const messageIndexKey = (name: string): string => `${name}:messages`;
export const channelKey = (name: string, channelId: string): string => `${name}:messages:${channelId}`;

function parse(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

const isRecord = (v: unknown): v is Record<string, unknown> => v !== null && typeof v === 'object' && !Array.isArray(v);

function readLists(kv: KeyValueStore, name: string): Lists | undefined {
  const index = parse(kv.getItem(messageIndexKey(name)));
  if (!Array.isArray(index)) return undefined;
  const lists: Lists = {};
  for (const id of index) {
    const list = parse(kv.getItem(channelKey(name, String(id))));
    if (Array.isArray(list)) lists[String(id)] = list;
  }
  return lists;
}

/**
 * `project` makes what is written from the latest snapshot handed over, when the write goes out: a
 * snapshot that a later one replaces before the write costs nothing more than being handed over.
 */
export function partStorage<S extends WithMessages>(
  kv: KeyValueStore,
  now: () => number = () => performance.now(),
  project: (snapshot: S) => S = (snapshot) => snapshot,
): PersistStorage<S> & { flush(): void } {
  let pending: { name: string; value: StorageValue<S> } | null = null;
  let scheduled = false;
  let lastWrite = -Infinity;
  // What the last successful writes hold, part by part.
  let core: { version?: number; fields: Record<string, unknown> } | null = null;
  let lists = new Map<string, unknown>();
  let index: string[] | null = null;

  const writeCore = (name: string, fields: Record<string, unknown>, version: number | undefined): void => {
    if (
      core &&
      core.version === version &&
      Object.keys(fields).length === Object.keys(core.fields).length &&
      Object.keys(fields).every((k) => Object.is(fields[k], core!.fields[k]))
    ) {
      return;
    }
    if (kv.setItem(name, JSON.stringify({ state: fields, version }))) core = { version, fields };
  };

  const writeLists = (name: string, messages: Lists): void => {
    const ids = Object.keys(messages);
    const kept = new Map<string, unknown>();
    for (const id of ids) {
      if (lists.get(id) === messages[id]) {
        kept.set(id, messages[id]);
      } else if (kv.setItem(channelKey(name, id), JSON.stringify(messages[id]))) {
        kept.set(id, messages[id]);
      }
    }
    for (const id of lists.keys()) if (!(id in messages)) kv.removeItem(channelKey(name, id));
    lists = kept;
    if (!index || index.length !== ids.length || index.some((id, i) => id !== ids[i])) {
      index = kv.setItem(messageIndexKey(name), JSON.stringify(ids)) ? ids : null;
    }
  };

  const flush = (): void => {
    scheduled = false;
    if (!pending) return;
    const { name, value } = pending;
    pending = null;
    lastWrite = now();
    const { messages, ...fields } = project(value.state);
    writeCore(name, fields, value.version);
    if (messages) writeLists(name, messages);
  };

  return {
    getItem(name) {
      const stored = parse(kv.getItem(name));
      const messages = readLists(kv, name);
      if (!isRecord(stored) || !isRecord(stored.state)) {
        return messages ? { state: { messages } as unknown as S, version: 0 } : null;
      }
      const state = (messages ? { ...stored.state, messages } : stored.state) as unknown as S;
      return { state, version: typeof stored.version === 'number' ? stored.version : undefined };
    },
    setItem(name, value) {
      pending = { name, value };
      if (scheduled) return;
      scheduled = true;
      setTimeout(flush, Math.max(0, lastWrite + MIN_WRITE_GAP_MS - now()));
    },
    removeItem(name) {
      pending = null;
      for (const id of lists.keys()) kv.removeItem(channelKey(name, id));
      kv.removeItem(messageIndexKey(name));
      kv.removeItem(name);
      core = null;
      lists = new Map();
      index = null;
    },
    flush,
  };
}
