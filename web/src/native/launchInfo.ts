// What the app tells the page at launch, before its first call: the cloud's base address for this
// run and the desktop's platform.
import { injectedApi } from './commands';

export interface LaunchInfo {
  /** Base address of the cloud service for this run. */
  cloudBaseUrl?: string;
  /** Operating system family of the desktop ("linux"). */
  platform?: string;
  [key: string]: unknown;
}

export function launchInfo(): LaunchInfo {
  return (injectedApi()?.config ?? {}) as LaunchInfo;
}
