// The update dialog's work: the password rule, the installation call and its progress. The
// progress starts at 10 and moves on by itself (15 every 500 ms, up to 90) until the native half
// reports the download ("update:progress"); from then on it follows the bytes received.
import { useCallback, useEffect, useRef, useState } from 'react';
import { invoke, listen } from '../../native';
import { errorText } from '../../shared';
import { pickDownloadUrl, type UpdateCheck } from './updateInfo';

export const PROGRESS_TICK_MS = 500;
export const UPDATE_PROGRESS_EVENT = 'update:progress';
const START = 10;
const STEP = 15;
const CEILING = 90;

export type InstallStage = 'download' | 'install' | 'done';

export interface UpdateInstall {
  platformKey: string;
  downloadUrl: string;
  needPassword: boolean;
  password: string;
  setPassword: (p: string) => void;
  canInstall: boolean;
  installing: boolean;
  progress: number;
  stage: InstallStage;
  error: string;
  install: () => Promise<void>;
}

export function useUpdateInstall(info: UpdateCheck, hostPlatform: string, onUpdated: () => void): UpdateInstall {
  const platformKey = info.platform || hostPlatform;
  const downloadUrl = pickDownloadUrl(info, platformKey);
  const needPassword = info.need_sudo === true;
  const [password, setPassword] = useState('');
  const [installing, setInstalling] = useState(false);
  const [progress, setProgress] = useState(0);
  const [stage, setStage] = useState<InstallStage>('download');
  const [error, setError] = useState('');
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);
  const reported = useRef(false);

  const stopTimer = () => {
    if (timer.current) clearInterval(timer.current);
    timer.current = null;
  };
  useEffect(() => stopTimer, []);

  // The download's real progress, while an installation runs.
  useEffect(() => {
    if (!installing) return;
    return listen<{ received?: number; total?: number }>(UPDATE_PROGRESS_EVENT, ({ payload }) => {
      const received = Number(payload?.received ?? 0);
      const total = Number(payload?.total ?? -1);
      if (!(total > 0)) return;
      reported.current = true;
      stopTimer();
      const share = Math.min(1, received / total);
      setProgress((p) => Math.max(p, Math.floor(START + (CEILING - START) * share)));
      if (share >= 1) setStage('install');
    });
  }, [installing]);

  const canInstall = needPassword ? password !== '' : downloadUrl !== '';

  const install = useCallback(async () => {
    if (needPassword && !password) return;
    if (!downloadUrl) {
      setError('当前平台无可用的安装包');
      return;
    }
    setInstalling(true);
    setError('');
    setStage('download');
    setProgress(START);
    reported.current = false;
    stopTimer();
    timer.current = setInterval(() => {
      if (!reported.current) setProgress((p) => Math.min(p + STEP, CEILING));
    }, PROGRESS_TICK_MS);
    try {
      await invoke('install_update', {
        downloadUrl,
        password: needPassword ? password : '',
        packageType: info.package_type || 'deb',
      });
      stopTimer();
      setProgress(100);
      setStage('done');
      onUpdated();
    } catch (e) {
      stopTimer();
      setError(errorText(e, '安装失败'));
    } finally {
      setInstalling(false);
    }
  }, [needPassword, password, downloadUrl, info.package_type, onUpdated]);

  return { platformKey, downloadUrl, needPassword, password, setPassword, canInstall, installing, progress, stage, error, install };
}
