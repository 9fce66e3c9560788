import { afterEach, describe, expect, it, vi } from 'vitest';
import { listen } from './event';
import { installFakeBridge, type FakeBridge } from './fakeBridge';

let fake: FakeBridge | undefined;
afterEach(() => {
  fake?.uninstall();
  fake = undefined;
});

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('listen', () => {
  it('delivers payloads until unlistened', async () => {
    fake = installFakeBridge();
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
    fake = installFakeBridge();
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
