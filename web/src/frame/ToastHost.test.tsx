import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { showToast } from './toast';
import { ToastHost } from './ToastHost';

const shown = () => Array.from(document.querySelectorAll('.toast__message')).map((e) => e.textContent);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('showToast', () => {
  it('does nothing without a host', () => {
    showToast('无人接收');
    render(<ToastHost />);
    expect(shown()).toEqual([]);
  });

  it.each([
    ['error by default', undefined, 'toast--error'],
    ['success', 'success', 'toast--success'],
    ['info', 'info', 'toast--info'],
  ] as const)('%s', (_name, type, cls) => {
    render(<ToastHost />);
    act(() => showToast('保存成功', type));
    expect(screen.getByText('保存成功').closest('.toast')!.classList.contains(cls)).toBe(true);
  });

  it('keeps the newest five when six arrive in quick succession', () => {
    render(<ToastHost />);
    act(() => {
      for (let i = 1; i <= 6; i++) showToast(`第${i}条`);
    });
    expect(shown()).toEqual(['第2条', '第3条', '第4条', '第5条', '第6条']);
  });

  it('removes each toast 4 s after it appeared', () => {
    render(<ToastHost />);
    act(() => showToast('甲'));
    act(() => vi.advanceTimersByTime(1000));
    act(() => showToast('乙'));
    act(() => vi.advanceTimersByTime(2999));
    expect(shown()).toEqual(['甲', '乙']);
    act(() => vi.advanceTimersByTime(1));
    expect(shown()).toEqual(['乙']);
    act(() => vi.advanceTimersByTime(1000));
    expect(document.querySelector('.toast-host')).toBeNull();
  });

  it('closes a toast from its close button', () => {
    render(<ToastHost />);
    act(() => showToast('可关闭', 'info'));
    fireEvent.click(screen.getByLabelText('关闭'));
    expect(shown()).toEqual([]);
  });

  it('stops receiving once the host unmounts', () => {
    const { unmount } = render(<ToastHost />);
    unmount();
    showToast('之后');
    render(<ToastHost />);
    expect(shown()).toEqual([]);
  });
});
