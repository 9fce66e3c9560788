// Brings the gateway token from openclaw.json into the local settings, then connects the gateway.
// Runs at start and again when the wizard closes; the gateway bridge ignores a connect while one is
// under way.
import { useEffect } from 'react';
import { readGatewaySettings, restoreGatewayConfig, saveGatewayConfig, writeGatewaySettings } from '../../cloud';
import { invoke } from '../../native';
import { useAppServices, type GatewayConnection } from '../appServices';
import { isGatewayToken, raceTimeout, TOKEN_TIMEOUT_MS } from './raceTimeout';

export async function syncGatewayToken(): Promise<void> {
  try {
    const token = await raceTimeout(invoke('get_openclaw_token'), TOKEN_TIMEOUT_MS, 'get_openclaw_token');
    if (!isGatewayToken(token)) return;
    writeGatewaySettings({ ...(readGatewaySettings() ?? {}), gwToken: token });
    await saveGatewayConfig();
    console.log('[App] Gateway token synced from openclaw.json');
  } catch (e) {
    console.warn('[App] Failed to read Gateway token:', e);
  }
}

export async function startGateway(gateway: GatewayConnection): Promise<void> {
  await restoreGatewayConfig();
  await syncGatewayToken();
  try {
    await gateway.connect();
  } catch (e) {
    console.warn('[App] Gateway WebSocket connect failed:', e);
  }
}

export function useGatewayStartup(showWizard: boolean): void {
  const { gateway } = useAppServices();
  useEffect(() => {
    void startGateway(gateway);
  }, [gateway, showWizard]);
}
