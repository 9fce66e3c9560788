import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeNativeApi, type FakeNativeApi } from '../../native/testing';
import { VersionPage } from './VersionPage';

let fake: FakeNativeApi;
const CHECK = { has_update: true, current_version: '1.4.2', latest_version: '1.5.0', changelog: [], download_url: '/a.deb', platform: 'linux', package_type: 'deb', need_sudo: true };

async function setup(commands: Record<string, (args: Record<string, unknown>) => unknown>) {
  fake = installFakeNativeApi({ commands: { get_platform: () => ({ platform: 'linux' }), ...commands } });
  render(<VersionPage />);
  await act(async () => {});
}
const main = () => screen.getByTestId('version-main') as HTMLButtonElement;

afterEach(() => fake.uninstall());

describe('VersionPage', () => {
  it('shows "?" when the version cannot be had, and checks only on demand', async () => {
    await setup({ get_app_version: () => {
      throw 'x';
    }, check_update: () => CHECK });
    expect(screen.getByTestId('version-value').textContent).toBe('v?');
    expect(fake.calls.some((c) => c.name === 'check_update')).toBe(false);
  });

  it('retries after a failed check, then offers the upgrade and opens the dialog', async () => {
    let fail = true;
    await setup({ get_app_version: () => '1.4.2', check_update: () => {
      if (fail) throw '网络错误';
      return CHECK;
    } });
    await act(async () => fireEvent.click(main()));
    expect(screen.getByTestId('version-badge').textContent).toBe('❌ 检查失败');
    expect(main().textContent).toBe('重试');
    fail = false;
    await act(async () => fireEvent.click(main()));
    expect(screen.getByTestId('version-badge').textContent).toBe('⬆ 有新版本');
    expect(screen.getByText('最新: v1.5.0')).toBeTruthy();
    await act(async () => fireEvent.click(main()));
    expect(screen.getByTestId('update-dialog')).toBeTruthy();
    expect(main().textContent).toBe('安装中...');
    fireEvent.click(screen.getByTestId('update-later'));
    expect(main().textContent).toBe('升级到 v1.5.0');
  });

  it('opens nothing for an update without an address', async () => {
    await setup({ get_app_version: () => '1.4.2', check_update: () => ({ ...CHECK, download_url: '' }) });
    await act(async () => fireEvent.click(main()));
    await act(async () => fireEvent.click(main()));
    expect(screen.queryByTestId('update-dialog')).toBeNull();
    expect(main().textContent).toBe('升级到 v1.5.0');
  });

  it('shows the latest state with a disabled button', async () => {
    await setup({ get_app_version: () => '1.4.2', check_update: () => ({ ...CHECK, has_update: false }) });
    await act(async () => fireEvent.click(main()));
    expect(screen.getByTestId('version-badge').textContent).toBe('✅ 已是最新');
    expect(main().textContent).toBe('已是最新版本');
    expect(main().disabled).toBe(true);
  });
});
