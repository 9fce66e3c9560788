// The application root's hook of bot presence: gateway events registered once, sync at login,
// timer stopped at logout, and the offline beacon when the page unloads.
import { useCallback, useEffect } from 'react';
import { useAppStore } from '../store';
import type { BotPresence } from './botPresence';
import { sharedRelay } from './instances';

export function useBotPresence(presence: BotPresence = sharedRelay().presence) {
  const userId = useAppStore((s) => s.serverUser?.id ?? null);

  useEffect(() => presence.registerGatewayEvents(), [presence]);

  useEffect(() => {
    if (userId) presence.onLogin();
    else presence.onLogout();
  }, [presence, userId]);

  useEffect(() => {
    const onUnload = () => presence.sendOfflineBeacon();
    window.addEventListener('beforeunload', onUnload);
    return () => window.removeEventListener('beforeunload', onUnload);
  }, [presence]);

  const syncToServer = useCallback(() => presence.syncToServer(), [presence]);
  const reportOffline = useCallback(() => presence.reportOffline(), [presence]);
  return { syncToServer, reportOffline };
}
