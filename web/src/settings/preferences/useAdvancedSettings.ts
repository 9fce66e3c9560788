// The advanced page's gateway settings: the fields start from local storage "tidaro-gateway" and
// the token the native half detects; saving writes them back (and the address and token to the
// native store); the two resets ask first.
import { useEffect, useState } from 'react';
import { askConfirm, showToast } from '../../frame';
import { cloudBaseUrl, readGatewaySettings, writeGatewaySettings } from '../../cloud';
import { invoke } from '../../native';
import { safeLocalStorage } from '../../store';

export const NO_TOKEN = '(未检测到)';
export const DEFAULT_TIMEOUT_MS = 30000;
export const AUTH_KEY = 'tidaro-auth';

export type TokenNote = 'detected' | 'missing' | null;

export interface AdvancedSettingsState {
  token: string;
  setToken: (v: string) => void;
  apiUrl: string;
  setApiUrl: (v: string) => void;
  timeout: number;
  setTimeoutMs: (v: number) => void;
  tokenNote: TokenNote;
  placeholderUrl: string;
  save: () => void;
  reset: () => Promise<void>;
  factoryReset: () => Promise<void>;
}

/** The note under the token field for what get_openclaw_token answered (undefined: no answer). */
export function tokenNoteFor(detected: string | undefined): TokenNote {
  if (detected === undefined) return null;
  if (detected === NO_TOKEN) return 'missing';
  return detected ? 'detected' : null;
}

export function useAdvancedSettings(): AdvancedSettingsState {
  const stored = useState(() => readGatewaySettings())[0];
  const storedToken = typeof stored?.gwToken === 'string' ? stored.gwToken : '';
  const [token, setToken] = useState(storedToken);
  const [apiUrl, setApiUrl] = useState(typeof stored?.apiUrl === 'string' && stored.apiUrl ? stored.apiUrl : cloudBaseUrl);
  const [timeout, setTimeoutMs] = useState(() => {
    const t = Number(stored?.timeout);
    return Number.isFinite(t) && t !== 0 ? t : DEFAULT_TIMEOUT_MS;
  });
  const [detected, setDetected] = useState<string | undefined>(undefined);

  useEffect(() => {
    let live = true;
    invoke<string>('get_openclaw_token').then(
      (answer) => {
        if (!live || typeof answer !== 'string') return;
        setDetected(answer);
        if (answer && answer !== NO_TOKEN && !storedToken) setToken(answer);
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, [storedToken]);

  const save = () => {
    writeGatewaySettings({ apiUrl, gwToken: token, timeout });
    invoke('write_tidaro_config', { key: 'gateway', value: { apiUrl, gwToken: token } }).catch(() => {});
    showToast('网关设置已保存', 'success');
  };

  const reset = async () => {
    const ok = await askConfirm({ title: '重置所有设置', message: '确定要重置所有设置吗？', confirmText: '重置', danger: true });
    if (!ok) return;
    safeLocalStorage.removeItem(AUTH_KEY);
    showToast('已重置所有设置，请刷新页面', 'success');
  };

  const factoryReset = async () => {
    const first = await askConfirm({
      title: '恢复出厂设置',
      message: '确定要恢复出厂设置吗？此操作不可逆！',
      confirmText: '恢复',
      danger: true,
    });
    if (!first) return;
    const second = await askConfirm({ title: '再次确认', message: '再次确认：所有数据将被永久删除！', confirmText: '确认删除', danger: true });
    if (!second) return;
    try {
      localStorage.clear();
    } catch {
      // storage unavailable: nothing kept there to clear
    }
    showToast('已恢复出厂设置，请重启应用', 'success');
  };

  return {
    token,
    setToken,
    apiUrl,
    setApiUrl,
    timeout,
    setTimeoutMs,
    tokenNote: tokenNoteFor(detected),
    placeholderUrl: cloudBaseUrl,
    save,
    reset,
    factoryReset,
  };
}
