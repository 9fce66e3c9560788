// Events from the native half ("gateway:connected", ...).
import { injectedApi, type NativeEvent } from './commands';

export type UnlistenFn = () => void;

/**
 * Calls `callback` for every `event` the native half emits, until the returned function is called.
 * Registration finishes in the background; a failure is logged and delivers nothing.
 */
export function listen<T = unknown>(event: string, callback: (e: NativeEvent<T>) => void): UnlistenFn {
  const api = injectedApi();
  if (!api) return () => {};
  let stopped = false;
  const registered = api.listen(event, callback as (e: NativeEvent) => void).then(
    (id) => {
      if (stopped) void api.unlisten(event, id).catch(() => {});
      return id;
    },
    (e: unknown) => {
      console.warn(`[native] listen ${event} failed:`, e);
      return undefined;
    },
  );
  return () => {
    if (stopped) return;
    stopped = true;
    void registered.then((id) => {
      if (id !== undefined) return api.unlisten(event, id).catch(() => {});
    });
  };
}
