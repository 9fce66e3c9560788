// The advanced page's gateway settings: the fields start from local storage "tidaro-gateway" and
// the token the native half detects; saving writes them back (and the address and token to the
// native store).
import { useEffect, useState } from 'react';
import { showToast } from '../../frame';
import { cloudBaseUrl, readGatewaySettings, writeGatewaySettings } from '../../cloud';
import { invoke } from '../../native';

export const NO_TOKEN = '(未检测到)';
export const DEFAULT_TIMEOUT_MS = 30000;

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
  };
}
