// A subscription to the store that re-renders its component at most once per animation frame:
// for screens whose data may change hundreds of times a second (a busy channel's messages). The
// value is read from the store whenever the component renders, so it is never older than the
// render; only the re-render a change asks for waits for the next frame.
import { useCallback, useSyncExternalStore } from 'react';
import { useAppStore } from './appStore';
import { listSnapshot } from './liveLists';
import type { AppStore } from './storeTypes';
import type { ServerMessage } from './types';

/** `selector` of the store, its changes taken at most once per frame. It must return the same value for the same state. */
export function useFrameSelector<T>(selector: (state: AppStore) => T): T {
  const subscribe = useCallback((changed: () => void) => {
    let frame: number | null = null;
    const unsubscribe = useAppStore.subscribe(() => {
      frame ??= requestAnimationFrame(() => {
        frame = null;
        changed();
      });
    });
    return () => {
      if (frame !== null) cancelAnimationFrame(frame);
      unsubscribe();
    };
  }, []);
  const read = () => selector(useAppStore.getState());
  return useSyncExternalStore(subscribe, read, read);
}

const NO_MESSAGES: readonly ServerMessage[] = [];

/**
 * The channel's live messages as an array that is new whenever the list changed (the store
 * appends in place, see ./liveLists), its changes taken at most once per frame.
 */
export function useChannelMessages(channelId: string | null): readonly ServerMessage[] {
  return useFrameSelector((s) => {
    const list = channelId ? s.serverMessages[channelId] : undefined;
    return list ? listSnapshot(list) : NO_MESSAGES;
  });
}
