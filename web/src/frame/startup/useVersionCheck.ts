// A new application version ends the cloud session of the previous one.
import { useEffect } from 'react';
import { cloudClient } from '../../cloud';
import { invoke } from '../../native';
import { safeLocalStorage, useAppStore } from '../../store';
import { raceTimeout, VERSION_TIMEOUT_MS } from './raceTimeout';

export const APP_VERSION_KEY = 'tidaro-app-version';

export async function checkAppVersion(): Promise<void> {
  try {
    const version = String(await raceTimeout(invoke('get_app_version'), VERSION_TIMEOUT_MS, 'get_app_version'));
    const previous = safeLocalStorage.getItem(APP_VERSION_KEY);
    if (previous && previous !== version) {
      console.log(`[App] Version changed: ${previous} → ${version}, clearing auth`);
      cloudClient.clearToken();
      useAppStore.getState().clearServerAuth();
    }
    safeLocalStorage.setItem(APP_VERSION_KEY, version);
  } catch (e) {
    console.warn('[App] Failed to get app version:', e);
  }
}

export function useVersionCheck(): void {
  useEffect(() => {
    void checkAppVersion();
  }, []);
}
