import { TimedKeys } from './timedKeys';

describe('TimedKeys', () => {
  beforeEach(() => vi.useFakeTimers({ now: 1_000_000 }));
  afterEach(() => vi.useRealTimers());

  it('forgets the entries past their time when a record goes beyond the bound, keeping one recorded again', () => {
    const keys = new TimedKeys(1_000, 3, () => Date.now());
    const t = Date.now();
    keys.record('a', t);
    keys.record('b', t);
    keys.record('c', t + 500);
    keys.record('a', t + 1_500); // recorded again: now the newest
    expect(keys.size).toBe(3);
    keys.record('d', t + 1_600); // four entries: b (1.6 s old) goes, c (1.1 s) goes
    expect(['a', 'b', 'c', 'd'].map((k) => keys.get(k))).toEqual([t + 1_500, undefined, undefined, t + 1_600]);
  });

  it('forgets everything a burst recorded once the records stop', () => {
    const keys = new TimedKeys(1_000, 100, () => Date.now());
    for (let i = 0; i < 50; i++) {
      keys.record(`k${i}`, Date.now());
      vi.advanceTimersByTime(10);
    }
    vi.advanceTimersByTime(900);
    expect(keys.size).toBeGreaterThan(0);
    vi.advanceTimersByTime(1_000);
    expect(keys.size).toBe(0);
  });
});
