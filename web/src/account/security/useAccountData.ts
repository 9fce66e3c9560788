// Loads what the account page shows, and registers this device's session once per opening.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient, type CloudRecord } from '../../cloud';
import { useAppStore } from '../../store';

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
  info: AccountInfo | null;
  sessions: LoginSession[];
  logs: SecurityLogEntry[];
  twofaBound: boolean | null;
}

const EMPTY: AccountData = { info: null, sessions: [], logs: [], twofaBound: null };

async function loadAll(userId: string): Promise<AccountData> {
  const data: AccountData = { ...EMPTY };
  try {
    data.info = (await cloudClient.getAccountInfo(userId)) as AccountInfo;
  } catch (err) {
    console.warn('[AccountSection] getAccountInfo failed:', err);
  }
  const [sessions, logs, status] = await Promise.allSettled([
    cloudClient.getLoginSessions(userId),
    cloudClient.getSecurityLogs(userId),
    cloudClient.getSecurityStatus(userId),
  ]);
  if (sessions.status === 'fulfilled') {
    const list = (sessions.value as CloudRecord | undefined)?.sessions;
    if (Array.isArray(list)) data.sessions = list as LoginSession[];
    else console.warn('[AccountSection] /devices returned no sessions array:', sessions.value);
  } else console.warn('[AccountSection] getLoginSessions failed:', sessions.reason);
  if (logs.status === 'fulfilled') {
    const list = (logs.value as CloudRecord | undefined)?.logs;
    if (Array.isArray(list)) data.logs = list as SecurityLogEntry[];
  } else console.warn('[AccountSection] getSecurityLogs failed:', logs.reason);
  if (status.status === 'fulfilled') {
    const bound = (status.value as CloudRecord | undefined)?.twofa_bound;
    if (typeof bound === 'boolean') data.twofaBound = bound;
  } else console.warn('[AccountSection] getSecurityStatus failed:', status.reason);
  return data;
}

export function useAccountData(userId: string) {
  const deviceInfo = useAppStore((s) => s.deviceInfo);
  const [data, setData] = useState<AccountData>(EMPTY);
  const [loading, setLoading] = useState(true);
  const live = useRef(true);
  const registered = useRef(false);

  const reload = useCallback(async () => {
    if (!userId) return;
    const next = await loadAll(userId);
    if (live.current) {
      setData(next);
      setLoading(false);
    }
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

  return { ...data, loading, reload, machineHash: deviceInfo?.machineHash ?? '' };
}
