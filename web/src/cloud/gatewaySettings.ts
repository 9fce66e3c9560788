// The user's settings for the cloud service and the local gateway (local storage "tidaro-gateway":
// `apiUrl`, `gwToken`, ...), and their copy in the native key/value store (key "gateway").
import { invoke } from '../native';
import { safeLocalStorage } from '../store';

export const GATEWAY_SETTINGS_KEY = 'tidaro-gateway';

export interface GatewaySettings {
  apiUrl?: string;
  gwToken?: string;
  [key: string]: unknown;
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  v !== null && typeof v === 'object' && !Array.isArray(v);

export const nonEmptyString = (v: unknown): v is string => typeof v === 'string' && v !== '';

/** The stored settings object, or null when it is missing or unreadable. */
export function readGatewaySettings(): GatewaySettings | null {
  try {
    const parsed: unknown = JSON.parse(safeLocalStorage.getItem(GATEWAY_SETTINGS_KEY) ?? 'null');
    return isRecord(parsed) ? parsed : null;
  } catch {
    return null;
  }
}

export function writeGatewaySettings(settings: GatewaySettings): void {
  safeLocalStorage.setItem(GATEWAY_SETTINGS_KEY, JSON.stringify(settings));
}

export function getGatewayToken(): string {
  const token = readGatewaySettings()?.gwToken;
  return typeof token === 'string' ? token : '';
}

/** Mirrors the settings object into the native store so it survives a loss of the web view's storage. */
export async function saveGatewayConfig(): Promise<void> {
  try {
    await invoke('write_tidaro_config', { key: 'gateway', value: readGatewaySettings() ?? {} });
  } catch {
    // best effort: local storage still holds the settings
  }
}

/** Copies `apiUrl` and `gwToken` back from the native store when it holds them. */
export async function restoreGatewayConfig(): Promise<void> {
  try {
    const saved = await invoke<unknown>('read_tidaro_config', { key: 'gateway' });
    if (!isRecord(saved)) return;
    const restored: GatewaySettings = {};
    if (nonEmptyString(saved.apiUrl)) restored.apiUrl = saved.apiUrl;
    if (nonEmptyString(saved.gwToken)) restored.gwToken = saved.gwToken;
    if (Object.keys(restored).length === 0) return;
    writeGatewaySettings({ ...(readGatewaySettings() ?? {}), ...restored });
    console.log('[Config] Restored gateway config from file');
  } catch {
    // nothing saved or the command failed: keep what local storage has
  }
}
