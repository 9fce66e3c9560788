// The gateway's state and the cloud socket's as the status indicator shows them, and the native
// diagnostics behind the gateway's.
import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import { invoke, op } from '../native';
import type { GatewayState } from '../relay';
import { useAppServices } from './appServices';
import { showToast } from './toast';

export interface GatewayDiag {
  state: string;
  lastError: string | null;
}

export type GatewayTone = 'ok' | 'pending' | 'offline';

const HEALTHY_STATES = new Set(['authenticated', 'connecting', 'authenticating']);

export function gatewayTone(state: GatewayState): GatewayTone {
  if (state === 'authenticated') return 'ok';
  if (state === 'connecting' || state === 'authenticating') return 'pending';
  return 'offline';
}

export function gatewayLabel(state: GatewayState): string {
  const tone = gatewayTone(state);
  return tone === 'ok' ? 'Gateway' : tone === 'pending' ? '连接中...' : 'GW离线';
}

/** The error worth showing: a non-empty text other than "无". */
export function shownError(lastError: unknown): string | null {
  return typeof lastError === 'string' && lastError !== '' && lastError !== '无' ? lastError : null;
}

/** `get_gateway_diag`; null when the command fails or is not there. */
export async function fetchGatewayDiag(): Promise<GatewayDiag | null> {
  try {
    const answer = await invoke<Partial<GatewayDiag> | null>('get_gateway_diag');
    if (!answer || typeof answer !== 'object') return null;
    return { state: String(answer.state ?? ''), lastError: shownError(answer.lastError) };
  } catch {
    return null;
  }
}

export function diagToastText(diag: GatewayDiag): string {
  return `GW 诊断 · 状态 ${diag.state}` + (diag.lastError ? ` · 错误 ${diag.lastError}` : '');
}

/** The developer tools where the web view has them, and the diagnosis as an info toast. */
export async function showGatewayDiagnostics(): Promise<void> {
  op('webview.internal_toggle_devtools').catch(() => {});
  const diag = await fetchGatewayDiag();
  if (diag) showToast(diagToastText(diag), 'info');
}

/** The gateway connection's state, read live from its one owner. */
export function useGatewayState(): GatewayState {
  const { gateway } = useAppServices();
  const subscribe = useCallback((onChange: () => void) => gateway.onStateChange(onChange), [gateway]);
  return useSyncExternalStore(subscribe, () => gateway.getState());
}

/** Whether the cloud socket is open, read live from its one owner. */
export function useCloudConnected(): boolean {
  const { cloud } = useAppServices();
  const subscribe = useCallback((onChange: () => void) => cloud.onConnectedChange(onChange), [cloud]);
  return useSyncExternalStore(subscribe, () => cloud.isConnected());
}

/** The last error to show beside the label: asked for on entering an unhealthy state, cleared otherwise. */
export function useGatewayError(state: GatewayState): string | null {
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    if (HEALTHY_STATES.has(state)) {
      setError(null);
      return;
    }
    let live = true;
    void fetchGatewayDiag().then((diag) => {
      if (live) setError(diag?.lastError ?? null);
    });
    return () => {
      live = false;
    };
  }, [state]);
  return error;
}
