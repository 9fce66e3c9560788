// What the store writes to local storage, how it is trimmed, and how it is read back.
import { listSnapshot } from './liveLists';
import type { AppState } from './state';

export const STORE_KEY = 'tidaro-state';

export const MAX_MESSAGE_CHANNELS = 10;
export const MAX_MESSAGES_PER_CHANNEL = 200;
export const MAX_NOTIFICATIONS = 50;

/** Fields that live only for the page's life. */
export const NOT_PERSISTED = [
  'serverMessages',
  'dmChannels',
  'members',
  'serverToken',
  'serverUser',
  'botThinkingChannels',
  'botThinkingBots',
  'channelEventFeedbacks',
  'secretPrompt',
  'servers',
  'serverChannels',
  'serverCommunities',
  'botOnlineStatuses',
  'memberAvatars',
  'channelUnreadCounts',
] as const satisfies readonly (keyof AppState)[];

export type PersistedState = Omit<AppState, (typeof NOT_PERSISTED)[number]>;

/**
 * Flags that describe work in progress. They are written like the rest, but a
 * new page never inherits them: no connection and no paging request survives a restart.
 */
const TRANSIENT_DEFAULTS = {
  connected: false,
  connecting: false,
  syncLoadingMore: false,
} as const satisfies Partial<PersistedState>;

const notPersisted: ReadonlySet<string> = new Set(NOT_PERSISTED);

// A channel's trimmed list, made again only when its source list changed (a new list, or a new
// version of a list the store changes in place, see ./liveLists): the lists of the channels that
// did not change stay the same objects, and ./partStorage writes none of them.
const trimmedLists = new WeakMap<readonly unknown[], unknown[]>();

function trimList<T>(list: T[]): T[] {
  const current = listSnapshot(list) as T[];
  if (current.length <= MAX_MESSAGES_PER_CHANNEL) return current;
  let kept = trimmedLists.get(current) as T[] | undefined;
  if (!kept) {
    kept = current.slice(-MAX_MESSAGES_PER_CHANNEL);
    trimmedLists.set(current, kept);
  }
  return kept;
}

/** Keeps the last channels in the map's own key order, and each channel's newest messages. */
export function trimMessages<T>(messages: Record<string, T[]>): Record<string, T[]> {
  return Object.fromEntries(
    Object.keys(messages)
      .slice(-MAX_MESSAGE_CHANNELS)
      .map((key) => [key, trimList(messages[key])]),
  );
}

/** `fn` remembering its last input: the same input gives the very same output object. */
function lastOf<A extends object, R>(fn: (a: A) => R): (a: A) => R {
  let input: A | undefined;
  let output: R;
  return (a) => {
    if (a !== input) {
      input = a;
      output = fn(a);
    }
    return output;
  };
}

// Trimmed copies are made again only when their source changed, so a field that did not change
// is the same object in every persisted snapshot (see ./partStorage).
const trimmedMessages = lastOf((m: PersistedState['messages']) => trimMessages(m));
const trimmedNotifications = lastOf((n: PersistedState['notifications']) => n.slice(0, MAX_NOTIFICATIONS));

/** The persisted fields of the state (or of a snapshot that holds more than them). */
export function toPersisted(state: PersistedState): PersistedState {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(state)) {
    if (typeof value !== 'function' && !notPersisted.has(key)) out[key] = value;
  }
  const persisted = out as unknown as PersistedState;
  return {
    ...persisted,
    messages: trimmedMessages(state.messages),
    notifications: trimmedNotifications(state.notifications),
  };
}

/** The stored fields laid over the defaults, one by one (the state keeps its prototype: its actions, see ./batching). */
export function mergePersisted<S extends AppState>(stored: unknown, current: S): S {
  if (stored === null || typeof stored !== 'object' || Array.isArray(stored)) return current;
  return Object.assign(Object.create(Object.getPrototypeOf(current)) as S, current, stored as Partial<S>, TRANSIENT_DEFAULTS);
}
