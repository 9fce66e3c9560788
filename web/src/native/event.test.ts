import { afterEach, describe, expect, it, vi } from 'vitest';
import { listen } from './event';
import { installFakeNativeApi, type FakeNativeApi } from './testing';

let fake: FakeNativeApi | undefined;
afterEach(() => {
  fake?.uninstall();
  fake = undefined;
});

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('listen', () => {
  it('delivers payloads until unlistened', async () => {
    fake = installFakeNativeApi();
    const seen: unknown[] = [];
    const unlisten = listen<{ n: number }>('gateway:event', (e) => seen.push(e.payload));
    await flush();
    fake.emit('gateway:event', { n: 1 });
    fake.emit('gateway:other', { n: 9 });
    unlisten();
    await flush();
    fake.emit('gateway:event', { n: 2 });
    expect(seen).toEqual([{ n: 1 }]);
    expect(fake.listening('gateway:event')).toBe(false);
  });

  it('an unlisten called before registration finished still takes effect', async () => {
    fake = installFakeNativeApi();
    const cb = vi.fn();
    listen('gateway:connected', cb)();
    await flush();
    fake.emit('gateway:connected', null);
    expect(cb).not.toHaveBeenCalled();
    expect(fake.listening('gateway:connected')).toBe(false);
  });

  it('outside the app answers a harmless unlisten function', () => {
    const unlisten = listen('gateway:error', () => {});
    expect(() => unlisten()).not.toThrow();
  });
});
