// A stand-in for the injected native API, for unit tests of code that calls the native half:
//   const fake = installFakeNativeApi({ commands: { get_app_version: () => '1.4.2' } });
//   ... fake.emit('gateway:connected', null); fake.calls; fake.uninstall();
// A handler's return value resolves the call; a thrown string (or Error) rejects it.
import type { InjectedApi, NativeEvent } from './commands';

type Handler = (args: Record<string, unknown>) => unknown;

export interface FakeNativeApiOptions {
  commands?: Record<string, Handler>;
  ops?: Record<string, Handler>;
  config?: Record<string, unknown>;
}

export interface FakeNativeApi {
  calls: { kind: 'invoke' | 'op'; name: string; args: Record<string, unknown> }[];
  emit(event: string, payload: unknown): void;
  listening(event: string): boolean;
  uninstall(): void;
}

export function installFakeNativeApi(options: FakeNativeApiOptions = {}): FakeNativeApi {
  const listeners = new Map<string, Map<number, (e: NativeEvent) => void>>();
  let nextId = 1;
  const calls: FakeNativeApi['calls'] = [];
  const run = async (kind: 'invoke' | 'op', table: Record<string, Handler> | undefined, name: string, args: unknown) => {
    const a = (args ?? {}) as Record<string, unknown>;
    calls.push({ kind, name, args: a });
    const handler = table?.[name];
    if (!handler) throw kind === 'invoke' ? `Command ${name} not found` : `${name} not allowed`;
    try {
      return await handler(a);
    } catch (e) {
      throw e instanceof Error ? e.message : e;
    }
  };
  const api: InjectedApi = {
    config: Object.freeze({ ...(options.config ?? {}) }),
    invoke: (cmd, args) => run('invoke', options.commands, cmd, args),
    op: (name, args) => {
      if (name === 'event.listen' || name === 'event.unlisten') return Promise.resolve(null);
      return run('op', options.ops, name, args);
    },
    listen: async (event, callback) => {
      const id = nextId++;
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event)!.set(id, callback);
      return id;
    },
    unlisten: async (event, id) => {
      const set = listeners.get(event);
      set?.delete(id);
      if (set && set.size === 0) listeners.delete(event);
      return null;
    },
  };
  window.__TIDARO__ = api;
  return {
    calls,
    emit: (event, payload) => listeners.get(event)?.forEach((cb) => cb({ event, payload })),
    listening: (event) => listeners.has(event),
    uninstall: () => {
      delete window.__TIDARO__;
    },
  };
}
