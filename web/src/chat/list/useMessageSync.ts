// The open conversation's history: its newest page whenever the conversation or the signed-in user
// changes, and older pages on request.
import { useEffect } from 'react';
import { cloudClient } from '../../cloud';
import { useAppStore } from '../../store';
import { createMessageSync, type MessageSync } from './messageSync';

let shared: MessageSync | null = null;
const messageSync = (): MessageSync => (shared ??= createMessageSync(cloudClient, useAppStore));

export function useMessageSync() {
  const channelId = useAppStore((s) => s.currentChannelId);
  const userId = useAppStore((s) => s.serverUser?.id ?? null);
  const hasMoreOld = useAppStore((s) => s.syncHasMoreOld);
  const loadingMore = useAppStore((s) => s.syncLoadingMore);
  const sync = messageSync();

  useEffect(() => {
    sync.conversationChanged();
  }, [sync, channelId]);

  useEffect(() => {
    if (channelId && userId) void sync.loadLatestMessages(channelId);
  }, [sync, channelId, userId]);

  return {
    loadLatestMessages: sync.loadLatestMessages,
    loadOlderMessages: sync.loadOlderMessages,
    hasMoreOld,
    loadingMore,
  };
}
