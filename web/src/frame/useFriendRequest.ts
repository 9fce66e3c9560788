// Answers a friend request from the notifications: accept or reject, then drop the notification.
import { useEffect, useRef, useState } from 'react';
import { cloudClient } from '../cloud';
import { errorText } from '../shared';
import { useAppStore, type AppNotification, type ConversationEntry } from '../store';

export const REMOVE_AFTER_MS = 1500;

export type RequestOutcome = { kind: 'success' | 'error'; text: string } | null;

/** The reloaded list with the conversations not known before first. */
export function newFirst(reloaded: readonly ConversationEntry[], known: readonly ConversationEntry[]): ConversationEntry[] {
  const knownIds = new Set(known.map((c) => c.id));
  return [...reloaded.filter((c) => !knownIds.has(c.id)), ...reloaded.filter((c) => knownIds.has(c.id))];
}

export function useFriendRequest(notification: AppNotification, onDone: () => void) {
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<RequestOutcome>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);

  const finishLater = () => {
    timer.current = setTimeout(() => {
      useAppStore.getState().removeNotification(notification.id);
      onDone();
    }, REMOVE_AFTER_MS);
  };

  const run = async (action: (userId: string, requestId: string | number) => Promise<string>) => {
    const userId = useAppStore.getState().serverUser?.id ?? '';
    const requestId = notification.data?.request_id ?? '';
    setBusy(true);
    setOutcome(null);
    try {
      const text = await action(userId, requestId);
      setOutcome({ kind: 'success', text });
      finishLater();
    } catch (e) {
      setOutcome({ kind: 'error', text: errorText(e, '操作失败') });
      setBusy(false);
    }
  };

  const accept = () =>
    run(async (userId, requestId) => {
      await cloudClient.acceptFriendRequest(requestId, userId);
      try {
        const reloaded = await cloudClient.getDMs(userId);
        const { dmChannels, setDMChannels } = useAppStore.getState();
        setDMChannels(newFirst(reloaded, dmChannels));
      } catch (e) {
        console.warn('[FriendRequest] reloading direct messages failed:', e);
      }
      return `已添加 ${String(notification.data?.from_user_name ?? '')} 为好友`;
    });

  const reject = () =>
    run(async (userId, requestId) => {
      await cloudClient.rejectFriendRequest(requestId, userId);
      return '已拒绝好友请求';
    });

  return { busy, outcome, accept, reject };
}
