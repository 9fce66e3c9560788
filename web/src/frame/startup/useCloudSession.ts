// The cloud session of the logged-in user: token and 401 handling, the cloud socket, notification polling.
import { useEffect, useRef } from 'react';
import { cloudClient } from '../../cloud';
import { isRecord, listOf } from '../../cloud';
import { useAppStore, type AppNotification } from '../../store';

export const NOTIFICATION_POLL_MS = 30_000;

/** A cloud notification record as the store keeps it; null when it has no id. */
export function toNotification(raw: unknown): AppNotification | null {
  if (!isRecord(raw)) return null;
  const id = raw.id;
  if (typeof id !== 'string' && typeof id !== 'number') return null;
  return {
    id,
    type: typeof raw.type === 'string' ? raw.type : '',
    data: isRecord(raw.data) ? raw.data : {},
    isRead: Boolean(raw.isRead ?? raw.is_read),
    createdAt: (raw.createdAt ?? raw.created_at ?? '') as string | number,
  };
}

export async function pollNotifications(userId: string): Promise<void> {
  try {
    const answer = await cloudClient.getNotifications(userId);
    const { addNotification } = useAppStore.getState();
    for (const raw of listOf<unknown>(answer)) {
      const n = toNotification(raw);
      if (n) addNotification(n);
    }
  } catch (e) {
    console.warn('[App] getNotifications failed:', e);
  }
}

export function useCloudSession(connectSocket: () => void): void {
  const userId = useAppStore((s) => s.serverUser?.id ?? null);
  const connect = useRef(connectSocket);
  connect.current = connectSocket;

  useEffect(() => {
    const { serverToken, clearServerAuth } = useAppStore.getState();
    if (serverToken) cloudClient.setToken(serverToken);
    cloudClient.onUnauthorized(() => {
      console.warn('[App] 401 Unauthorized — clearing auth');
      clearServerAuth();
    });
    if (!userId) return;
    connect.current();
    void pollNotifications(userId);
    const timer = setInterval(() => void pollNotifications(userId), NOTIFICATION_POLL_MS);
    return () => clearInterval(timer);
  }, [userId]);
}
