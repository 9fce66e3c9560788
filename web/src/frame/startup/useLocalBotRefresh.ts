// The list of bots hosted on this machine, refreshed at login and every five minutes.
import { useEffect } from 'react';
import { useAppStore } from '../../store';
import { useAppServices } from '../appServices';

export const LOCAL_BOT_REFRESH_MS = 300_000;

export function useLocalBotRefresh(): void {
  const { refreshLocalBotIds } = useAppServices();
  const userId = useAppStore((s) => s.serverUser?.id ?? null);
  useEffect(() => {
    if (!userId) return;
    const refresh = () =>
      refreshLocalBotIds(userId).catch((e: unknown) => console.warn('[App] refreshLocalBotIds failed:', e));
    void refresh();
    const timer = setInterval(() => void refresh(), LOCAL_BOT_REFRESH_MS);
    return () => clearInterval(timer);
  }, [refreshLocalBotIds, userId]);
}
