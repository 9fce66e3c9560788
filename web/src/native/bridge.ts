// The page side of the native bridge. The desktop app injects `window.__TIDARO__` before any page
// script runs; outside the app (a plain browser, unit tests) every call rejects with a clear error.

export interface NativeEvent<T = unknown> {
  event: string;
  payload: T;
}

export interface NativeBridge {
  readonly config: Readonly<Record<string, unknown>>;
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  op(name: string, args?: unknown): Promise<unknown>;
  listen(event: string, callback: (e: NativeEvent) => void): Promise<number>;
  unlisten(event: string, id: number): Promise<unknown>;
}

declare global {
  interface Window {
    __TIDARO__?: NativeBridge;
  }
}

export const NOT_IN_APP = 'native bridge unavailable: not running inside the desktop app';

export function nativeBridge(): NativeBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__TIDARO__;
}

export function isNativeApp(): boolean {
  return nativeBridge() !== undefined;
}

function errorText(e: unknown): string {
  if (typeof e === 'string') return e;
  if (e instanceof Error) return e.message;
  return String(e);
}

async function call<T>(send: (bridge: NativeBridge) => Promise<unknown>): Promise<T> {
  const bridge = nativeBridge();
  if (!bridge) throw NOT_IN_APP;
  try {
    return (await send(bridge)) as T;
  } catch (e) {
    // Calls reject with the native side's error text, as a plain string.
    throw errorText(e);
  }
}

/** Calls an application command; rejects with the command's error string. */
export function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  return call<T>((bridge) => bridge.invoke(cmd, args ?? {}));
}

/** Calls one of the framework's own operations (window, events, opener, ...). */
export function op<T = unknown>(name: string, args?: Record<string, unknown>): Promise<T> {
  return call<T>((bridge) => bridge.op(name, args ?? {}));
}
