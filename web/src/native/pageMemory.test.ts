import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke } from './commands';
import { BUSY_CALLS, CONFIRM_MS, FOLLOW_UP_MS, QUIET_MS, QuietRelease, startPageMemoryRelease } from './pageMemory';
import { installFakeNativeApi, type FakeNativeApi } from './testing';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function counter(busyCalls = 5, quietMs = 1000) {
  const released: number[] = [];
  const quiet = new QuietRelease({ release: () => released.push(Date.now()), now: () => Date.now(), busyCalls, quietMs });
  const calls = (n: number, gapMs = 0) => {
    for (let i = 0; i < n; i++) {
      quiet.note();
      if (gapMs) vi.advanceTimersByTime(gapMs);
    }
  };
  return { quiet, released, calls };
}

describe('QuietRelease', () => {
  it('releases a quiet spell after a busy one, and only then; once more FOLLOW_UP_MS later', () => {
    const { quiet, released, calls } = counter();
    calls(4);
    vi.advanceTimersByTime(10_000);
    expect(released).toEqual([]); // too few calls: no spell worth a collection

    calls(1);
    vi.advanceTimersByTime(1000 + CONFIRM_MS - 1);
    expect(released).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(released).toHaveLength(1);
    vi.advanceTimersByTime(10_000);
    expect(released).toHaveLength(1);
    vi.advanceTimersByTime(FOLLOW_UP_MS - 10_000 + CONFIRM_MS);
    expect(released).toHaveLength(2); // the follow-up
    expect(released[1] - released[0]).toBe(FOLLOW_UP_MS + CONFIRM_MS);
    vi.advanceTimersByTime(FOLLOW_UP_MS * 3);
    expect(released).toHaveLength(2); // the follow-up has none of its own
    quiet.stop();
  });

  it('the follow-up waits for quiet; a new spell in the meantime gets its own release at once', () => {
    const { quiet, released, calls } = counter();
    calls(5);
    vi.advanceTimersByTime(1000 + CONFIRM_MS);
    expect(released).toHaveLength(1);
    vi.advanceTimersByTime(FOLLOW_UP_MS - 500);
    calls(2); // a few calls just before the follow-up: it waits until they have gone quiet
    vi.advanceTimersByTime(500 + CONFIRM_MS);
    expect(released).toHaveLength(1);
    vi.advanceTimersByTime(1000);
    expect(released).toHaveLength(2);

    calls(3);
    vi.advanceTimersByTime(5000);
    calls(2); // 5 since the follow-up: a spell, released when quiet, not at the next follow-up time
    vi.advanceTimersByTime(1000 + CONFIRM_MS);
    expect(released).toHaveLength(3);
    quiet.stop();
  });

  it('waits while calls keep coming, then counts the next spell from nothing', () => {
    const { quiet, released, calls } = counter();
    calls(40, 300); // 12 s of calls, never 1 s apart
    expect(released).toEqual([]);
    const lastCall = Date.now() - 300;
    vi.advanceTimersByTime(1000 + CONFIRM_MS);
    expect(released).toEqual([lastCall + 1000 + CONFIRM_MS]);

    calls(4);
    vi.advanceTimersByTime(5000);
    expect(released).toHaveLength(1);
    calls(1);
    vi.advanceTimersByTime(1000 + CONFIRM_MS);
    expect(released).toHaveLength(2);
    quiet.stop();
  });

  it('takes a second look: calls that come in the gap after a held-up spell keep it waiting', () => {
    const { quiet, released, calls } = counter();
    calls(5);
    vi.advanceTimersByTime(1000); // quiet long enough: the second look is due in CONFIRM_MS
    calls(1); // the work queued behind a held-up main thread
    vi.advanceTimersByTime(CONFIRM_MS);
    expect(released).toEqual([]);
    vi.advanceTimersByTime(1000);
    expect(released).toHaveLength(1);
    quiet.stop();
  });

  it('stops without releasing', () => {
    const { quiet, released, calls } = counter();
    calls(5);
    quiet.stop();
    vi.advanceTimersByTime(5000);
    expect(released).toEqual([]);
  });
});

describe('the page calls release_page_memory through the bridge', () => {
  let fake: FakeNativeApi | undefined;
  let stop: (() => void) | undefined;
  afterEach(() => {
    stop?.();
    fake?.uninstall();
  });

  it('counts native calls only once started, and asks after a busy spell went quiet (and once more later)', async () => {
    fake = installFakeNativeApi({ commands: { get_machine_hash: () => 'h', release_page_memory: () => true } });
    const released = () => fake!.calls.filter((c) => c.name === 'release_page_memory').length;
    for (let i = 0; i < BUSY_CALLS; i++) await invoke('get_machine_hash');
    vi.advanceTimersByTime(QUIET_MS * 2);
    expect(released()).toBe(0); // not started: tests and other pages see no calls of their own

    stop = startPageMemoryRelease(() => void invoke('release_page_memory'));
    for (let i = 0; i < BUSY_CALLS; i++) await invoke('get_machine_hash');
    vi.advanceTimersByTime(QUIET_MS + CONFIRM_MS);
    expect(released()).toBe(1);
    vi.advanceTimersByTime(FOLLOW_UP_MS + CONFIRM_MS);
    expect(released()).toBe(2);
    vi.advanceTimersByTime(FOLLOW_UP_MS * 3);
    expect(released()).toBe(2);
  });
});
