// Whether the cloud requests must go through the native half (Windows) or the web view's fetch.
import { invoke } from '../native';

interface PlatformInfo {
  platform: string;
}

let windows: Promise<boolean> | null = null;

async function detectWindows(): Promise<boolean> {
  try {
    const info = await invoke<PlatformInfo>('get_platform');
    return info?.platform === 'windows';
  } catch {
    return /windows|win32/i.test(globalThis.navigator?.platform ?? '');
  }
}

/** Asked once per run; later callers share the answer. */
export function isWindowsPlatform(): Promise<boolean> {
  windows ??= detectWindows();
  return windows;
}

/** Forgets the cached answer. Meant for tests. */
export function resetPlatformCache(): void {
  windows = null;
}
