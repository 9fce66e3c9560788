// Asks the native half whether a newer release exists: the platform at once, and with automatic
// checking one check 3 s after the host mounts. The cloud's release notes replace the native ones
// when it has some.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient } from '../../cloud';
import { invoke } from '../../native';
import { errorText } from '../../shared';
import type { PlatformInfo, UpdateCheck } from './updateInfo';

export const AUTO_CHECK_DELAY_MS = 3000;

export interface UpdateChecker {
  updateInfo: UpdateCheck | null;
  platform: string;
  checking: boolean;
  error: string;
  check: () => Promise<void>;
}

/** The cloud's release notes, or null when its reply has none. */
async function cloudChangelog(): Promise<string[] | null> {
  try {
    const manifest = await cloudClient.request<{ changelog?: unknown }>('/api/tidaro/version');
    const notes = manifest?.changelog;
    return Array.isArray(notes) && notes.length > 0 ? notes.map(String) : null;
  } catch (e) {
    console.warn('[useUpdateChecker] 获取服务端 changelog 失败，使用默认:', e instanceof Error ? e.message : errorText(e));
    return null;
  }
}

export function useUpdateChecker(autoCheck = false): UpdateChecker {
  const [updateInfo, setUpdateInfo] = useState<UpdateCheck | null>(null);
  const [platform, setPlatform] = useState('linux');
  const [checking, setChecking] = useState(false);
  const [error, setError] = useState('');
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    invoke<PlatformInfo>('get_platform').then(
      (info) => {
        if (mounted.current && typeof info?.platform === 'string') setPlatform(info.platform);
      },
      () => {},
    );
    return () => {
      mounted.current = false;
    };
  }, []);

  const check = useCallback(async () => {
    setChecking(true);
    setError('');
    try {
      const result = await invoke<UpdateCheck>('check_update');
      const notes = await cloudChangelog();
      if (mounted.current) setUpdateInfo(notes ? { ...result, changelog: notes } : result);
    } catch (e) {
      if (mounted.current) setError(errorText(e, '检查更新失败'));
    } finally {
      if (mounted.current) setChecking(false);
    }
  }, []);

  useEffect(() => {
    if (!autoCheck) return;
    const timer = setTimeout(() => void check(), AUTO_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [autoCheck, check]);

  return { updateInfo, platform, checking, error, check };
}
