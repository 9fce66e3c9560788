// The start-up flow's hook of the cloud socket: connects it for the logged-in user, reconnects it
// for a new user and closes it at logout, and reads its connected flag from the socket itself.
import { useCallback, useEffect, useSyncExternalStore } from 'react';
import { useAppStore } from '../store';
import { getMachineHash } from '../device';
import { randomBase36 } from '../shared';
import { sharedRelay } from './instances';
import type { ServerSync } from './serverSync';

export interface SyncMessageInput {
  messageId?: string;
  channelId: string;
  botId?: string;
  senderType?: 'user' | 'bot';
  senderName?: string;
  content: string;
}

export function useServerSync(sync: ServerSync = sharedRelay().serverSync) {
  const subscribe = useCallback((onChange: () => void) => sync.onConnectedChange(onChange), [sync]);
  const isConnected = useSyncExternalStore(subscribe, () => sync.isConnected());
  const userId = useAppStore((s) => s.serverUser?.id ?? null);

  useEffect(() => {
    if (!userId) {
      // Logged out: the old user's socket and queue go.
      if (sync.currentUserId() !== null) sync.disconnect();
      return;
    }
    let cancelled = false;
    void getMachineHash().then((hash) => {
      if (!cancelled) sync.connect(userId, hash);
    });
    return () => {
      cancelled = true;
    };
  }, [sync, userId]);

  const connect = useCallback(async () => {
    const id = useAppStore.getState().serverUser?.id;
    if (!id) return;
    sync.connect(id, await getMachineHash());
  }, [sync]);

  const register = useCallback(async () => {
    const id = useAppStore.getState().serverUser?.id;
    if (!id) return;
    sync.register(id, await getMachineHash());
  }, [sync]);

  const syncMessage = useCallback(
    ({ messageId, channelId, botId, senderType, senderName, content }: SyncMessageInput): string => {
      const id = messageId || `msg_${Date.now()}_${randomBase36(9)}`;
      const type = senderType ?? 'user';
      sync.send({
        type: 'sync_message',
        message_id: id,
        channel_id: channelId,
        bot_id: botId,
        sender_id: useAppStore.getState().serverUser?.id ?? '',
        sender_type: type,
        sender_name: senderName || (type === 'bot' ? 'Bot' : '用户'),
        content,
        timestamp: Date.now(),
      });
      return id;
    },
    [sync],
  );

  return { isConnected, connect, register, syncMessage };
}
