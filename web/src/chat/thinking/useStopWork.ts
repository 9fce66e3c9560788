// The stop button's work: the abort calls through the relay's gateway connection, and its busy state.
import { useCallback, useState } from 'react';
import { showToast, useAppServices } from '../../frame';
import { useAppStore } from '../../store';
import { stopWork } from './stopWork';

export function useStopWork(channelId: string) {
  const { relay } = useAppServices();
  const [stopping, setStopping] = useState(false);
  const stop = useCallback(async () => {
    if ((useAppStore.getState().botThinkingBots[channelId] ?? []).length === 0) return;
    setStopping(true);
    try {
      await stopWork({ request: (m, p) => relay.request(m, p), state: useAppStore.getState, toast: showToast }, channelId);
    } finally {
      setStopping(false);
    }
  }, [relay, channelId]);
  return { stopping, stop };
}
