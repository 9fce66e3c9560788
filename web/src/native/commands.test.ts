import { afterEach, describe, expect, it } from 'vitest';
import { invoke, op, NOT_IN_APP, isNativeApp } from './commands';
import { launchInfo } from './launchInfo';
import { appWindow } from './window';
import { installFakeNativeApi, type FakeNativeApi } from './testing';

let fake: FakeNativeApi | undefined;
afterEach(() => {
  fake?.uninstall();
  fake = undefined;
});

describe('outside the app', () => {
  it('rejects every call with a clear error and offers an empty configuration', async () => {
    expect(isNativeApp()).toBe(false);
    await expect(invoke('get_app_version')).rejects.toBe(NOT_IN_APP);
    await expect(op('window.minimize')).rejects.toBe(NOT_IN_APP);
    expect(launchInfo()).toEqual({});
  });
});

describe('inside the app', () => {
  it('passes arguments and resolves with the result', async () => {
    fake = installFakeNativeApi({ commands: { add: (a) => (a.n as number) + 1 } });
    await expect(invoke<number>('add', { n: 41 })).resolves.toBe(42);
    expect(fake.calls).toEqual([{ kind: 'invoke', name: 'add', args: { n: 41 } }]);
  });

  it('sends an empty object when no arguments are given', async () => {
    fake = installFakeNativeApi({ commands: { close_window: () => null } });
    await invoke('close_window');
    expect(fake.calls[0].args).toEqual({});
  });

  it.each([
    ['a native error string', () => { throw 'command add missing required key n'; }, 'command add missing required key n'],
    ['an Error object', () => { throw new Error('写入失败'); }, '写入失败'],
  ])('rejects with the plain error text for %s', async (_name, handler, text) => {
    fake = installFakeNativeApi({ commands: { add: handler } });
    await expect(invoke('add')).rejects.toBe(text);
  });

  it('reads the configuration the native half handed over', () => {
    fake = installFakeNativeApi({ config: { cloudBaseUrl: 'http://127.0.0.1:18800' } });
    expect(launchInfo().cloudBaseUrl).toBe('http://127.0.0.1:18800');
  });

  it('drives the window through the framework operations', async () => {
    fake = installFakeNativeApi({ ops: { 'window.set_title': () => null, 'window.minimize': () => null } });
    await appWindow.setTitle('汐朵');
    await appWindow.minimize();
    await expect(appWindow.toggleMaximize()).rejects.toBe('window.toggle_maximize not allowed');
    expect(fake.calls.map((c) => [c.name, c.args])).toEqual([
      ['window.set_title', { title: '汐朵' }],
      ['window.minimize', {}],
      ['window.toggle_maximize', {}],
    ]);
  });
});
