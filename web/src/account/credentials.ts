// The remembered login: the account text of the last password login and whether to remember it.
// Only these two keys are ever written; a password is never stored.
import { invoke } from '../native';

const KEY = 'credentials';

export interface RememberedLogin {
  username?: string;
  remember?: boolean;
}

/** What is remembered; an empty record when nothing is (or the store cannot be read). */
export async function readRememberedLogin(): Promise<RememberedLogin> {
  try {
    const value = await invoke<unknown>('read_tidaro_config', { key: KEY });
    if (!value || typeof value !== 'object' || Array.isArray(value)) return {};
    const record = value as Record<string, unknown>;
    const out: RememberedLogin = {};
    if (typeof record.username === 'string') out.username = record.username;
    if (typeof record.remember === 'boolean') out.remember = record.remember;
    return out;
  } catch {
    return {};
  }
}

/** Remembers the account (or forgets it) without waiting; failures are ignored. */
export function rememberLogin(account: string, remember: boolean): void {
  const value: RememberedLogin = remember ? { username: account, remember: true } : {};
  invoke('write_tidaro_config', { key: KEY, value }).catch(() => undefined);
}
