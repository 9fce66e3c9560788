// The addresses of the services the page talks to: the cloud service (the user's `apiUrl`, else
// the address the app was launched with, else the local service) and the local gateway.
import { launchInfo } from '../native';
import { nonEmptyString, readGatewaySettings } from './gatewaySettings';

export const DEFAULT_CLOUD_URL = 'http://127.0.0.1:18800';
export const GATEWAY_WS_URL = 'ws://127.0.0.1:18789';

/** The configured `apiUrl`, else the address the native half was built with, else the local service. */
export function resolveCloudBaseUrl(): string {
  const apiUrl = readGatewaySettings()?.apiUrl;
  if (nonEmptyString(apiUrl)) return apiUrl;
  try {
    const fromNative = launchInfo().cloudBaseUrl;
    if (nonEmptyString(fromNative)) return fromNative;
  } catch {
    // no native configuration (plain browser): fall through to the default
  }
  return DEFAULT_CLOUD_URL;
}

/** Fixed for the run: a changed setting takes effect at the next start. */
export const cloudBaseUrl: string = resolveCloudBaseUrl();
