// A subscription to the store that re-renders its component at most once per animation frame:
// for screens whose data may change hundreds of times a second (a busy channel's messages). The
// value is read from the store whenever the component renders, so it is never older than the
// render; only the re-render a change asks for waits for the next frame. A change that leaves the
// selected value as the component last read it asks for no frame at all: a frame asked for makes
// the page run its rendering steps, sixty times a second while a group elsewhere is busy.
import { useCallback, useRef, useSyncExternalStore } from 'react';
import { useAppStore } from './appStore';
import { listSnapshot } from './liveLists';
import type { AppStore } from './storeTypes';
import type { ServerMessage } from './types';

/** `selector` of the store, its changes taken at most once per frame. It must return the same value for the same state. */
export function useFrameSelector<T>(selector: (state: AppStore) => T): T {
  const lastRead = useRef<{ select: (state: AppStore) => T; value: T } | null>(null);
  const subscribe = useCallback((changed: () => void) => {
    let frame: number | null = null;
    const unsubscribe = useAppStore.subscribe((state) => {
      if (frame !== null) return;
      const last = lastRead.current;
      if (last && Object.is(last.select(state), last.value)) return;
      frame = requestAnimationFrame(() => {
        frame = null;
        changed();
      });
    });
    return () => {
      if (frame !== null) cancelAnimationFrame(frame);
      unsubscribe();
    };
  }, []);
  const read = () => {
    const value = selector(useAppStore.getState());
    lastRead.current = { select: selector, value };
    return value;
  };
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
