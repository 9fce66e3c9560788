// What the native half hands the page before its first call.
import { nativeBridge } from './bridge';

export interface NativeConfig {
  /** Base address of the cloud service for this run. */
  cloudBaseUrl?: string;
  /** Operating system family of the desktop ("linux"). */
  platform?: string;
  [key: string]: unknown;
}

export function nativeConfig(): NativeConfig {
  return (nativeBridge()?.config ?? {}) as NativeConfig;
}
