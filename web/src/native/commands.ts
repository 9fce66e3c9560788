// The page's command library: application commands (`invoke`) and the framework's own operations
// (`op`), carried by the API the desktop app injects as `window.__TIDARO__` before any page script
// runs. Outside the app (a plain browser, unit tests) every call rejects with a clear error.
import { errorText } from '../shared';
import { notePageWork } from './pageMemory';

export interface NativeEvent<T = unknown> {
  event: string;
  payload: T;
}

/** The injected global: the launch values and the four calls the page makes through it. */
export interface InjectedApi {
  readonly config: Readonly<Record<string, unknown>>;
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  op(name: string, args?: unknown): Promise<unknown>;
  listen(event: string, callback: (e: NativeEvent) => void): Promise<number>;
  unlisten(event: string, id: number): Promise<unknown>;
}

declare global {
  interface Window {
    __TIDARO__?: InjectedApi;
  }
}

export const NOT_IN_APP = 'native bridge unavailable: not running inside the desktop app';

export function injectedApi(): InjectedApi | undefined {
  return typeof window === 'undefined' ? undefined : window.__TIDARO__;
}

export function isNativeApp(): boolean {
  return injectedApi() !== undefined;
}

async function call<T>(send: (api: InjectedApi) => Promise<unknown>): Promise<T> {
  const api = injectedApi();
  if (!api) throw NOT_IN_APP;
  notePageWork();
  try {
    return (await send(api)) as T;
  } catch (e) {
    // Calls reject with the native side's error text, as a plain string.
    throw errorText(e);
  }
}

/** Calls an application command; rejects with the command's error string. */
export function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  return call<T>((api) => api.invoke(cmd, args ?? {}));
}

/** Calls one of the framework's own operations (window, events, opener, ...). */
export function op<T = unknown>(name: string, args?: Record<string, unknown>): Promise<T> {
  return call<T>((api) => api.op(name, args ?? {}));
}
