import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetAppStore, useAppStore } from './appStore';
import { useChannelMessages } from './useFrameSelector';

const message = (id: string) => ({ id, senderId: 'u00002', senderName: '甲', content: id, timestamp: 1, senderType: 'user' as const });

describe('useChannelMessages', () => {
  let frames: FrameRequestCallback[];
  beforeEach(() => {
    resetAppStore();
    frames = [];
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((cb) => frames.push(cb));
  });
  afterEach(() => vi.restoreAllMocks());
  const runFrames = () => act(() => frames.splice(0).forEach((cb) => cb(0)));

  it('follows its channel once per frame and asks for no frame for other channels', () => {
    const { result } = renderHook(() => useChannelMessages('c1'));
    expect(result.current).toEqual([]);

    act(() => {
      useAppStore.getState().addServerMessage('c2', message('elsewhere-1'));
      useAppStore.getState().addServerMessage('c2', message('elsewhere-2'));
    });
    expect(frames).toHaveLength(0);

    act(() => {
      useAppStore.getState().addServerMessage('c1', message('a'));
      useAppStore.getState().addServerMessage('c1', message('b'));
    });
    expect(frames).toHaveLength(1);
    expect(result.current).toEqual([]);
    runFrames();
    expect(result.current.map((m) => m.id)).toEqual(['a', 'b']);

    act(() => useAppStore.getState().addServerMessage('c2', message('elsewhere-3')));
    expect(frames).toHaveLength(0);
    act(() => useAppStore.getState().addServerMessage('c1', message('c')));
    runFrames();
    expect(result.current.map((m) => m.id)).toEqual(['a', 'b', 'c']);
  });
});
