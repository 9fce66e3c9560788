// Local settings that name the cloud service and the local gateway ("tidaro-gateway"),
// and their copy in the native key/value store (key "gateway").
import { invoke, nativeConfig } from '../native';
import { safeLocalStorage } from '../store/safeLocalStorage';

export const GATEWAY_SETTINGS_KEY = 'tidaro-gateway';
export const DEFAULT_CLOUD_URL = 'http://127.0.0.1:18800';
export const GATEWAY_WS_URL = 'ws://127.0.0.1:18789';

export interface GatewaySettings {
  apiUrl?: string;
  gwToken?: string;
  [key: string]: unknown;
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  v !== null && typeof v === 'object' && !Array.isArray(v);

const nonEmptyString = (v: unknown): v is string => typeof v === 'string' && v !== '';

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

/** The configured `apiUrl`, else the address the native half was built with, else the local service. */
export function resolveCloudBaseUrl(): string {
  const apiUrl = readGatewaySettings()?.apiUrl;
  if (nonEmptyString(apiUrl)) return apiUrl;
  try {
    const fromNative = nativeConfig().cloudBaseUrl;
    if (nonEmptyString(fromNative)) return fromNative;
  } catch {
    // no native configuration (plain browser): fall through to the default
  }
  return DEFAULT_CLOUD_URL;
}

/** Fixed for the run: a changed setting takes effect at the next start. */
export const cloudBaseUrl: string = resolveCloudBaseUrl();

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
