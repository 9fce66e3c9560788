// The version page's work: the application's version and platform when shown, and a check for
// updates on demand (with the native release notes; the cloud is not asked for others).
import { useCallback, useEffect, useState } from 'react';
import { cloudBaseUrl } from '../../cloud';
import { invoke } from '../../native';
import type { PlatformInfo, UpdateCheck } from '../update/updateInfo';
import { serverLabel, type CheckStatus } from './versionStatus';

export interface VersionPageState {
  version: string;
  platform: string;
  server: string;
  checking: boolean;
  status: CheckStatus;
  info: UpdateCheck | null;
  check: () => Promise<void>;
}

export function useVersionPage(): VersionPageState {
  const [version, setVersion] = useState('...');
  const [platform, setPlatform] = useState('linux');
  const [checking, setChecking] = useState(false);
  const [status, setStatus] = useState<CheckStatus>('');
  const [info, setInfo] = useState<UpdateCheck | null>(null);

  useEffect(() => {
    let live = true;
    invoke<unknown>('get_app_version').then(
      (v) => live && setVersion(v === undefined || v === null || v === '' ? '?' : String(v)),
      () => live && setVersion('?'),
    );
    invoke<PlatformInfo>('get_platform').then(
      (p) => live && setPlatform(typeof p?.platform === 'string' ? p.platform : 'linux'),
      () => live && setPlatform('linux'),
    );
    return () => {
      live = false;
    };
  }, []);

  const check = useCallback(async () => {
    setChecking(true);
    setStatus('checking');
    try {
      const result = await invoke<UpdateCheck>('check_update');
      setInfo(result);
      setStatus(result.has_update ? 'available' : 'latest');
    } catch {
      setStatus('error');
    } finally {
      setChecking(false);
    }
  }, []);

  return { version, platform, server: serverLabel(cloudBaseUrl), checking, status, info, check };
}
