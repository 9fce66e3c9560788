import { renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useValueAfterPaint } from './useValueAfterPaint';

describe('a value followed after the paint', () => {
  it('keeps the old value for the render of the change, then follows; quick changes are followed once, by the last', async () => {
    const seen: string[] = [];
    const { result, rerender } = renderHook(({ v }) => {
      const followed = useValueAfterPaint(v);
      seen.push(followed);
      return followed;
    }, { initialProps: { v: '' } });
    rerender({ v: '1' });
    expect(result.current).toBe('');
    rerender({ v: '12' });
    rerender({ v: '123' });
    await waitFor(() => expect(result.current).toBe('123'));
    expect(seen).not.toContain('1');
    expect(seen).not.toContain('12');
  });
});
