// Loads what the account page shows, each part loaded or failed on its own, and registers this
// device's session once per opening.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient, type CloudRecord } from '../../cloud';
import { useAppStore } from '../../store';
import { FAILED, LOADING, ready, type Loaded } from '../loadState';

export interface AccountInfo {
  id?: string;
  username?: string;
  phone?: string;
  email?: string;
}

export interface LoginSession {
  id: string;
  machine_hash?: string;
  is_current?: boolean;
  device_name?: string;
  device?: string;
  os?: string;
  brand?: string;
  model?: string;
  online_status?: string;
  ip?: string;
  last_active?: string | number;
}

export interface SecurityLogEntry {
  id?: string | number;
  action: string;
  created_at?: string | number;
}

export interface AccountData {
  info: Loaded<AccountInfo>;
  sessions: Loaded<LoginSession[]>;
  logs: Loaded<SecurityLogEntry[]>;
  /** null when unknown (not loaded, or the cloud did not say). */
  twofaBound: boolean | null;
}

const NOTHING_YET: AccountData = { info: LOADING, sessions: LOADING, logs: LOADING, twofaBound: null };

/** The list under `key` of a settled call; a failed call, or an answer without that list, failed. */
function listFrom<T>(result: PromiseSettledResult<unknown>, key: string, what: string): Loaded<T[]> {
  if (result.status === 'rejected') {
    console.warn(`[AccountSection] ${what} failed:`, result.reason);
    return FAILED;
  }
  const list = (result.value as CloudRecord | undefined)?.[key];
  if (Array.isArray(list)) return ready(list as T[]);
  console.warn(`[AccountSection] ${what} returned no ${key} array:`, result.value);
  return FAILED;
}

async function loadAll(userId: string): Promise<AccountData> {
  const data: AccountData = { ...NOTHING_YET };
  try {
    const info = await cloudClient.getAccountInfo(userId);
    data.info = info && typeof info === 'object' ? ready(info as AccountInfo) : FAILED;
  } catch (err) {
    console.warn('[AccountSection] getAccountInfo failed:', err);
    data.info = FAILED;
  }
  const [sessions, logs, status] = await Promise.allSettled([
    cloudClient.getLoginSessions(userId),
    cloudClient.getSecurityLogs(userId),
    cloudClient.getSecurityStatus(userId),
  ]);
  data.sessions = listFrom<LoginSession>(sessions, 'sessions', '/devices');
  data.logs = listFrom<SecurityLogEntry>(logs, 'logs', 'getSecurityLogs');
  if (status.status === 'fulfilled') {
    const bound = (status.value as CloudRecord | undefined)?.twofa_bound;
    if (typeof bound === 'boolean') data.twofaBound = bound;
  } else console.warn('[AccountSection] getSecurityStatus failed:', status.reason);
  return data;
}

export function useAccountData(userId: string) {
  const deviceInfo = useAppStore((s) => s.deviceInfo);
  const [data, setData] = useState<AccountData>(NOTHING_YET);
  const live = useRef(true);
  const registered = useRef(false);

  const reload = useCallback(async () => {
    if (!userId) return;
    const next = await loadAll(userId);
    if (live.current) setData(next);
  }, [userId]);

  useEffect(() => {
    live.current = true;
    void reload();
    return () => {
      live.current = false;
    };
  }, [reload]);

  useEffect(() => {
    if (registered.current || !userId || !deviceInfo) return;
    registered.current = true;
    cloudClient
      .registerDeviceSession(userId, {
        machine_hash: deviceInfo.machineHash,
        os: deviceInfo.os,
        device_name: deviceInfo.deviceName,
      })
      .then((answer) => {
        // Only the session's id: the answer is the cloud's and may carry more than we should log.
        console.log('[AccountSection] device registered:', answer?.id ?? answer?.session_id ?? '');
        return reload();
      })
      .catch((err: unknown) => console.warn('[AccountSection] registerDeviceSession failed:', err));
  }, [deviceInfo, reload, userId]);

  return { ...data, reload, machineHash: deviceInfo?.machineHash ?? '' };
}
