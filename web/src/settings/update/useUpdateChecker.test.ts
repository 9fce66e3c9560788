import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cloudClient } from '../../cloud';
import { installFakeNativeApi, type FakeNativeApi } from '../../native/testing';
import { AUTO_CHECK_DELAY_MS, useUpdateChecker } from './useUpdateChecker';

const CHECK = {
  has_update: true,
  current_version: '1.4.2',
  latest_version: '1.5.0',
  changelog: ['native note'],
  download_url: '/releases/a.deb',
  platform: 'linux',
  package_type: 'deb',
  need_sudo: true,
};

let fake: FakeNativeApi;
let request: ReturnType<typeof vi.spyOn>;

function install(commands: Record<string, (args: Record<string, unknown>) => unknown>) {
  fake = installFakeNativeApi({ commands: { get_platform: () => ({ platform: 'linux', package_type: 'deb', need_sudo: true }), ...commands } });
}
const checks = () => fake.calls.filter((c) => c.name === 'check_update').length;
const flush = () => act(async () => {});

beforeEach(() => {
  vi.useFakeTimers();
  request = vi.spyOn(cloudClient, 'request').mockResolvedValue({ version: '1.5.0', changelog: ['cloud note 1', 'cloud note 2'] });
});

afterEach(() => {
  fake.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('useUpdateChecker', () => {
  it('asks for the platform at once and checks once, 3 s after mounting', async () => {
    install({ check_update: () => CHECK, get_platform: () => ({ platform: 'macos' }) });
    const { result } = renderHook(() => useUpdateChecker(true));
    await flush();
    expect(result.current.platform).toBe('macos');
    await act(async () => vi.advanceTimersByTime(AUTO_CHECK_DELAY_MS - 1));
    expect(checks()).toBe(0);
    await act(async () => vi.advanceTimersByTime(1));
    await flush();
    expect(checks()).toBe(1);
    expect(request).toHaveBeenCalledWith('/api/tidaro/version');
    expect(result.current.updateInfo?.changelog).toEqual(['cloud note 1', 'cloud note 2']);
    await act(async () => vi.advanceTimersByTime(60_000));
    expect(checks()).toBe(1);
  });

  it('checks nothing by itself without automatic checking, nor after the host went away', async () => {
    install({ check_update: () => CHECK });
    renderHook(() => useUpdateChecker());
    const gone = renderHook(() => useUpdateChecker(true));
    gone.unmount();
    await act(async () => vi.advanceTimersByTime(10_000));
    expect(checks()).toBe(0);
  });

  it.each([
    ['an empty cloud changelog', () => Promise.resolve({ changelog: [] })],
    ['a cloud reply without one', () => Promise.resolve({ version: '1.5.0' })],
    ['a failed cloud request', () => Promise.reject(new Error('offline'))],
  ])('keeps the native notes for %s', async (_label, reply) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    request.mockImplementation(reply);
    install({ check_update: () => CHECK });
    const { result } = renderHook(() => useUpdateChecker());
    await act(async () => result.current.check());
    expect(result.current.updateInfo?.changelog).toEqual(['native note']);
    if (_label.includes('failed')) expect(warn).toHaveBeenCalledWith('[useUpdateChecker] 获取服务端 changelog 失败，使用默认:', 'offline');
  });

  it('keeps a result without an update, and keeps the last result when a check fails', async () => {
    let answer: () => unknown = () => ({ ...CHECK, has_update: false });
    install({ check_update: () => answer() });
    const { result } = renderHook(() => useUpdateChecker());
    await act(async () => result.current.check());
    expect(result.current.updateInfo?.has_update).toBe(false);
    answer = () => {
      throw '网络错误: connection refused';
    };
    await act(async () => result.current.check());
    expect(result.current.error).toBe('网络错误: connection refused');
    expect(result.current.updateInfo?.has_update).toBe(false);
    expect(result.current.checking).toBe(false);
    answer = () => {
      throw '';
    };
    await act(async () => result.current.check());
    expect(result.current.error).toBe('检查更新失败');
  });

  it('stays on linux when the platform cannot be asked', async () => {
    install({ get_platform: () => {
      throw 'no';
    } });
    const { result } = renderHook(() => useUpdateChecker());
    await flush();
    expect(result.current.platform).toBe('linux');
  });
});
