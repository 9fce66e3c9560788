import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeNativeApi, type FakeNativeApi } from '../../native/testing';
import { UpdateDialog } from './UpdateDialog';
import type { UpdateCheck } from './updateInfo';
import { PROGRESS_TICK_MS, UPDATE_PROGRESS_EVENT } from './useUpdateInstall';

const INFO: UpdateCheck = {
  has_update: true,
  current_version: '1.4.2',
  latest_version: '1.5.0',
  changelog: ['更快的启动', '修复若干问题'],
  download_url: '/releases/tidaro_1.5.0_amd64.deb',
  platform: 'linux',
  package_type: 'deb',
  need_sudo: true,
};

let fake: FakeNativeApi;
let finish: { resolve: (v: unknown) => void; reject: (e: unknown) => void } | null;

function setup(info: Partial<UpdateCheck> = {}) {
  const onClose = vi.fn();
  const onUpdated = vi.fn();
  render(<UpdateDialog updateInfo={{ ...INFO, ...info }} platform="linux" onClose={onClose} onUpdated={onUpdated} />);
  return { onClose, onUpdated };
}

const installs = () => fake.calls.filter((c) => c.name === 'install_update');
const button = () => screen.getByTestId('update-install') as HTMLButtonElement;
const progress = () => Number(document.querySelector('.update-progress__bar')?.getAttribute('data-progress'));
const type = (text: string) => fireEvent.change(screen.getByTestId('update-password'), { target: { value: text } });

beforeEach(() => {
  vi.useFakeTimers();
  finish = null;
  fake = installFakeNativeApi({
    commands: {
      install_update: () =>
        new Promise((resolve, reject) => {
          finish = { resolve, reject };
        }),
    },
  });
});

afterEach(() => {
  fake.uninstall();
  vi.useRealTimers();
});

describe('UpdateDialog', () => {
  it('shows both versions, the notes and the system', () => {
    setup();
    expect(screen.getByTestId('update-current').textContent).toBe('1.4.2');
    expect(screen.getByTestId('update-latest').textContent).toBe('1.5.0');
    expect(screen.getByTestId('update-notes').textContent).toBe('更快的启动修复若干问题');
    expect(screen.getByText('当前系统：Linux')).toBeTruthy();
  });

  it('needs a typed password before it installs, by button or Enter', async () => {
    setup();
    expect(button().disabled).toBe(true);
    fireEvent.keyDown(screen.getByTestId('update-password'), { key: 'Enter' });
    expect(installs()).toHaveLength(0);
    type('pa ss');
    expect(button().disabled).toBe(false);
    await act(async () => fireEvent.keyDown(screen.getByTestId('update-password'), { key: 'Enter' }));
    expect(installs()[0].args).toEqual({ downloadUrl: INFO.download_url, password: 'pa ss', packageType: 'deb' });
  });

  it('refuses to start without a package for the machine', async () => {
    setup({ download_url: '', deb_url: null, appimage_url: null, rpm_url: null });
    type('x');
    await act(async () => fireEvent.click(button()));
    expect(screen.getByTestId('update-error').textContent).toBe('当前平台无可用的安装包');
    expect(installs()).toHaveLength(0);
  });

  it('sends no password where none is needed, and deb for an empty package kind', async () => {
    setup({ need_sudo: false, package_type: '' });
    expect(screen.queryByTestId('update-password')).toBeNull();
    expect(screen.getByText('点击按钮将下载并打开安装包')).toBeTruthy();
    await act(async () => fireEvent.click(button()));
    expect(installs()[0].args).toEqual({ downloadUrl: INFO.download_url, password: '', packageType: 'deb' });
  });

  it('moves the progress on by itself to 90 and cannot be dismissed while installing', async () => {
    const { onClose, onUpdated } = setup();
    type('pw');
    await act(async () => fireEvent.click(button()));
    expect(progress()).toBe(10);
    expect(screen.getByText('正在下载 Linux 安装包...')).toBeTruthy();
    expect(screen.queryByRole('button', { name: '关闭' })).toBeNull();
    expect(screen.queryByTestId('update-later')).toBeNull();
    fireEvent.click(screen.getByTestId('update-backdrop'));
    expect(onClose).not.toHaveBeenCalled();
    const seen = [];
    for (let i = 0; i < 6; i++) {
      await act(async () => vi.advanceTimersByTime(PROGRESS_TICK_MS));
      seen.push(progress());
    }
    expect(seen).toEqual([25, 40, 55, 70, 85, 90]);
    await act(async () => vi.advanceTimersByTime(10_000));
    expect(progress()).toBe(90);
    await act(async () => finish!.resolve('installed'));
    expect(onUpdated).toHaveBeenCalled();
  });

  it('follows the download once the native half reports it', async () => {
    setup();
    type('pw');
    await act(async () => fireEvent.click(button()));
    await act(async () => fake.emit(UPDATE_PROGRESS_EVENT, { received: 500, total: 1000 }));
    expect(progress()).toBe(50);
    await act(async () => vi.advanceTimersByTime(PROGRESS_TICK_MS * 4));
    expect(progress()).toBe(50);
    await act(async () => fake.emit(UPDATE_PROGRESS_EVENT, { received: 1000, total: 1000 }));
    expect(progress()).toBe(90);
    expect(screen.getByText('下载完成，正在安装...')).toBeTruthy();
  });

  it('shows a failure, stops the progress and can be dismissed again, keeping the password', async () => {
    const { onClose } = setup();
    type('wrong');
    await act(async () => fireEvent.click(button()));
    await act(async () => finish!.reject('安装失败: Sorry, try again.'));
    expect(screen.getByTestId('update-error').textContent).toBe('安装失败: Sorry, try again.');
    expect(screen.queryByTestId('update-progress')).toBeNull();
    expect((screen.getByTestId('update-password') as HTMLInputElement).value).toBe('wrong');
    fireEvent.click(screen.getByTestId('update-later'));
    expect(onClose).toHaveBeenCalled();
    await act(async () => vi.advanceTimersByTime(5000));
  });

  it('says "安装失败" for a failure without text', async () => {
    setup();
    type('pw');
    await act(async () => fireEvent.click(button()));
    await act(async () => finish!.reject(''));
    expect(screen.getByTestId('update-error').textContent).toBe('安装失败');
  });
});
