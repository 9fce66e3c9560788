// The list of bots hosted on this machine, refreshed at login and every five minutes.
import { useEffect } from 'react';
import { useAppStore } from '../../store';
import { appServices } from '../appServices';

export const LOCAL_BOT_REFRESH_MS = 300_000;

function refresh(userId: string): void {
  appServices.refreshLocalBotIds(userId).catch((e: unknown) => console.warn('[App] refreshLocalBotIds failed:', e));
}

export function useLocalBotRefresh(): void {
  const userId = useAppStore((s) => s.serverUser?.id ?? null);
  useEffect(() => {
    if (!userId) return;
    refresh(userId);
    const timer = setInterval(() => refresh(userId), LOCAL_BOT_REFRESH_MS);
    return () => clearInterval(timer);
  }, [userId]);
}
