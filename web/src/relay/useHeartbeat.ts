// The user's online-status heartbeat: at once and every 30 s while a cloud token and user are
// known; a change of token, user or status sends one at once and restarts the period.
import { useCallback, useEffect, useRef } from 'react';
import { cloudClient } from '../cloud';
import { useAppStore } from '../store';

export const HEARTBEAT_INTERVAL_MS = 30_000;

export interface HeartbeatCloud {
  heartbeat(userId: string, status?: string): Promise<unknown>;
}

export function useHeartbeat(cloud: HeartbeatCloud = cloudClient) {
  const token = useAppStore((s) => s.serverToken);
  const userId = useAppStore((s) => s.serverUser?.id ?? null);
  const status = useAppStore((s) => s.userStatus);
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);

  const sendHeartbeat = useCallback(async () => {
    const s = useAppStore.getState();
    const id = s.serverUser?.id;
    if (!s.serverToken || !id) return;
    try {
      await cloud.heartbeat(id, s.userStatus);
      console.log('[useHeartbeat] Heartbeat sent for user:', id, s.userStatus);
    } catch (e) {
      console.warn('[useHeartbeat] Heartbeat failed:', e);
    }
  }, [cloud]);

  const stopHeartbeat = useCallback(() => {
    if (timer.current !== null) clearInterval(timer.current);
    timer.current = null;
  }, []);

  const startHeartbeat = useCallback(() => {
    stopHeartbeat();
    void sendHeartbeat();
    timer.current = setInterval(() => void sendHeartbeat(), HEARTBEAT_INTERVAL_MS);
  }, [sendHeartbeat, stopHeartbeat]);

  useEffect(() => {
    if (!token || !userId) {
      stopHeartbeat();
      return;
    }
    startHeartbeat();
    return stopHeartbeat;
  }, [token, userId, status, startHeartbeat, stopHeartbeat]);

  return { sendHeartbeat, startHeartbeat, stopHeartbeat };
}
