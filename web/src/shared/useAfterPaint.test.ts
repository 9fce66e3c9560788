import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useAfterPaint } from './useAfterPaint';

describe('work run after the paint', () => {
  it('runs later, not in the call; quick calls run once, the last', async () => {
    const work = vi.fn();
    const { result } = renderHook(() => useAfterPaint());
    const schedule = result.current;
    act(() => {
      for (const v of ['1', '12', '123']) schedule(() => work(v));
    });
    expect(work).not.toHaveBeenCalled();
    await waitFor(() => expect(work).toHaveBeenCalledWith('123'));
    expect(work).toHaveBeenCalledTimes(1);
  });

  it('drops work still pending when its owner goes', async () => {
    const work = vi.fn();
    const { result, unmount } = renderHook(() => useAfterPaint());
    result.current(work);
    unmount();
    const later = vi.fn();
    renderHook(() => useAfterPaint()).result.current(later);
    await waitFor(() => expect(later).toHaveBeenCalled());
    expect(work).not.toHaveBeenCalled();
  });
});
