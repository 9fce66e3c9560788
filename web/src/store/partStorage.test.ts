import { afterEach, describe, expect, it, vi } from 'vitest';
import { channelKey, MIN_WRITE_GAP_MS, partStorage, type KeyValueStore } from './partStorage';

function memoryKv() {
  const map = new Map<string, string>();
  const writes: string[] = [];
  const kv: KeyValueStore = {
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => {
      writes.push(k);
      map.set(k, v);
      return true;
    },
    removeItem: (k) => void map.delete(k),
  };
  return { kv, map, writes };
}

afterEach(() => {
  vi.useRealTimers();
});

describe('part storage under a burst of changes', () => {
  it('writes the first change after its task, then at most once per gap with the newest state', async () => {
    vi.useFakeTimers();
    const { kv, map, writes } = memoryKv();
    const storage = partStorage<{ n: number; messages: Record<string, unknown[]> }>(kv, () => Date.now());
    const list = [{ id: 'a' }];
    storage.setItem('s', { state: { n: 0, messages: { c: list } }, version: 0 });
    await Promise.resolve();
    expect(writes).toEqual([]); // the task's promises go first
    vi.advanceTimersByTime(0);
    expect(writes).toEqual(['s', channelKey('s', 'c'), 's:messages']);

    for (let n = 1; n <= 50; n++) {
      storage.setItem('s', { state: { n, messages: { c: [...list, { id: `m${n}` }] } }, version: 0 });
      await Promise.resolve();
    }
    expect(writes).toHaveLength(3); // nothing more within the gap
    vi.advanceTimersByTime(MIN_WRITE_GAP_MS);
    expect(writes.slice(3)).toEqual(['s', channelKey('s', 'c')]);
    expect(JSON.parse(map.get('s')!).state.n).toBe(50);
    expect(JSON.parse(map.get(channelKey('s', 'c'))!).at(-1).id).toBe('m50');

    // The page's end writes what waits at once.
    storage.setItem('s', { state: { n: 51, messages: { c: list } }, version: 0 });
    storage.flush();
    expect(JSON.parse(map.get('s')!).state.n).toBe(51);
  });
});
