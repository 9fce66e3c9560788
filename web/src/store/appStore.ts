// The web front end's single state container, persisted under "tidaro-state" (the message lists
// under keys of their own, see ./partStorage).
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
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

const storage = partStorage<PersistedState>(localKeyValues);
// What is still waiting for its write goes out when the page ends.
if (typeof window !== 'undefined') window.addEventListener('pagehide', () => storage.flush());

export const useAppStore = create<AppStore>()(
  persist<AppStore, [], [], PersistedState>(
    (...a) => ({
      ...initialAppState(),
      ...createSessionSlice(...a),
      ...createViewSlice(...a),
      ...createCommunitySlice(...a),
      ...createMessageSlice(...a),
      ...createBotSlice(...a),
      ...createNotificationSlice(...a),
    }),
    {
      name: STORE_KEY,
      version: 0,
      storage,
      partialize: toPersisted,
      merge: mergePersisted,
    },
  ),
);

/** Writes the pending changes of the persisted state now. */
export function flushStore(): void {
  storage.flush();
}

/** Puts every field back to its default (actions untouched). Meant for tests. */
export function resetAppStore(now: number = Date.now()): void {
  useAppStore.setState(initialAppState(now));
}
