import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RecentIds, SENT_ID_WINDOW_MS } from './recentIds';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the cloud socket’s recent ids', () => {
  it('are recent for 30 s, and what a burst marked is forgotten once its window has passed', () => {
    const ids = new RecentIds(() => Date.now());
    for (let i = 0; i < 5000; i++) ids.mark(`m${i}`);
    expect(ids.isRecent('m4999')).toBe(true);
    vi.advanceTimersByTime(SENT_ID_WINDOW_MS - 1);
    expect(ids.isRecent('m0')).toBe(true);
    vi.advanceTimersByTime(2);
    expect(ids.isRecent('m0')).toBe(false);
    expect(ids.size).toBe(0); // no sweep was started: the ids went when their window did
  });

  it('a second mark renews an id: it stays while the ids marked before it go', () => {
    const ids = new RecentIds(() => Date.now());
    ids.mark('a');
    ids.mark('b');
    vi.advanceTimersByTime(10_000);
    ids.mark('a');
    vi.advanceTimersByTime(SENT_ID_WINDOW_MS - 5_000);
    expect([ids.isRecent('a'), ids.isRecent('b'), ids.size]).toEqual([true, false, 1]);
    vi.advanceTimersByTime(5_001);
    expect([ids.isRecent('a'), ids.size]).toEqual([false, 0]);
  });
});

