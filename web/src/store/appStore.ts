// The web front end's single state container, persisted under "tidaro-state" (the message lists
// under keys of their own, see ./partStorage).
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { storeBatching } from './batching';
import { mergePersisted, STORE_KEY, toPersisted, type PersistedState } from './persistence';
import { partStorage } from './partStorage';
import { localKeyValues } from './safeLocalStorage';
import { createBotSlice } from './slices/botSlice';
import { createCommunitySlice } from './slices/communitySlice';
import { createMessageSlice } from './slices/messageSlice';
import { createNotificationSlice } from './slices/notificationSlice';
import { createSessionSlice } from './slices/sessionSlice';
import { createViewSlice } from './slices/viewSlice';
import { initialAppState } from './state';
import type { AppStore } from './storeTypes';

// The store hands its whole state to the storage on every change; the persisted fields are taken
// from it only when a write goes out (see ./partStorage), not once per change.
const storage = partStorage<PersistedState>(localKeyValues, undefined, toPersisted);
const batching = storeBatching();
// What is still waiting for its write goes out when the page ends.
if (typeof window !== 'undefined') window.addEventListener('pagehide', () => storage.flush());

export const useAppStore = create<AppStore>()(
  persist<AppStore, [], [], PersistedState>(
    batching.middleware<AppStore, [['zustand/persist', unknown]], [], AppStore>((...a) => ({
      ...initialAppState(),
      ...createSessionSlice(...a),
      ...createViewSlice(...a),
      ...createCommunitySlice(...a),
      ...createMessageSlice(...a),
      ...createBotSlice(...a),
      ...createNotificationSlice(...a),
    })),
    {
      name: STORE_KEY,
      version: 0,
      storage,
      partialize: (state) => state,
      merge: mergePersisted,
    },
  ),
);

/**
 * Runs `fn` with its store updates set together: the subscribers hear of them once, when `fn`
 * returns (see ./batching). Reads of the store inside `fn` see every update made so far.
 */
export function batchUpdates<R>(fn: () => R): R {
  return batching.run(fn);
}

/** Writes the pending changes of the persisted state now. */
export function flushStore(): void {
  storage.flush();
}

/** Puts every field back to its default (actions untouched). Meant for tests. */
export function resetAppStore(now: number = Date.now()): void {
  useAppStore.setState(initialAppState(now));
}
