import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastHost } from '../frame';
import { installFakeNativeApi, type FakeNativeApi } from '../native/testing';
import { BrowserConnectionSection } from './BrowserConnectionSection';
import { COPIED_MARK_MS } from './useBrowserConnection';

const INSTALLED = {
  ok: true,
  dir: '/home/u/.tidaro/skills/tidaro-chrome',
  extensionDir: '/home/u/.tidaro/skills/tidaro-chrome/extension',
  version: '1.0.0',
  updated: true,
};
const REGISTERED = { ok: true, name: 'tidaro-chrome', command: '/rt/node', script: '/rt/cli.js', alreadyRegistered: false };

let fake: FakeNativeApi;
let writeText: ReturnType<typeof vi.fn>;

function setup(commands: Record<string, (args: Record<string, unknown>) => unknown>, ops = {}) {
  fake = installFakeNativeApi({ commands, ops });
  return render(
    <>
      <BrowserConnectionSection />
      <ToastHost />
    </>,
  );
}

const names = () => fake.calls.map((c) => `${c.name} ${JSON.stringify(c.args)}`);
const toastShown = (text: string) => screen.queryByText(text) !== null;

beforeEach(() => {
  writeText = vi.fn(async () => undefined);
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
});

afterEach(() => {
  fake?.uninstall();
  vi.useRealTimers();
});

describe('BrowserConnectionSection', () => {
  it('prepares once when shown: install, registration, bridge; then shows the ready layout', async () => {
    setup({
      install_tidaro_chrome: () => INSTALLED,
      register_tidaro_chrome_mcp: () => REGISTERED,
      ensure_tidaro_chrome_bridge: () => ({ ok: true, started: false, reason: 'already-running', pid: 4321 }),
    });
    expect(screen.getByRole('button', { name: '正在准备…' })).toHaveProperty('disabled', true);
    await screen.findByText('运行中（进程 4321）');
    expect(names()).toEqual([
      'install_tidaro_chrome {"force":false}',
      'register_tidaro_chrome_mcp {"probe":false}',
      'ensure_tidaro_chrome_bridge {}',
    ]);
    expect(screen.getByTestId('browser-extension-dir').textContent).toBe(INSTALLED.extensionDir);
    expect(screen.getByText('已安装 v1.0.0')).toBeTruthy();
    expect(screen.getByText('已注册到 OpenClaw（tidaro-chrome）')).toBeTruthy();
    expect(screen.getByRole('button', { name: '安装汐朵浏览器控件' })).toBeTruthy();
    expect(screen.getByText('装好后如果没生效，点这里重新准备一次')).toBeTruthy();
    expect(screen.queryByTestId('browser-error')).toBeNull();
  });

  it('a failed first preparation shows the error; a successful re-prepare clears it', async () => {
    let fail = true;
    setup({
      install_tidaro_chrome: () => {
        if (fail) throw '安装包里没有汐朵浏览器控件：/rt/tidaro-chrome';
        return INSTALLED;
      },
      register_tidaro_chrome_mcp: () => {
        throw '找不到 openclaw CLI，无法注册 MCP server';
      },
      ensure_tidaro_chrome_bridge: () => ({ ok: true, started: true, dir: INSTALLED.dir }),
    });
    expect(await screen.findByTestId('browser-error')).toHaveProperty(
      'textContent',
      '准备过程中出了点问题：安装包里没有汐朵浏览器控件：/rt/tidaro-chrome',
    );
    const prepare = screen.getByRole('button', { name: '准备汐朵浏览器控件' });
    expect(screen.queryByTestId('browser-status')).toBeNull();

    fail = false;
    fireEvent.click(prepare);
    await screen.findByText('已启动');
    expect(screen.queryByTestId('browser-error')).toBeNull();
    expect(screen.getByText('未注册：找不到 openclaw CLI，无法注册 MCP server')).toBeTruthy();
    expect(toastShown('已重新准备好浏览器控件')).toBe(true);
    expect(fake.calls.filter((c) => c.name === 'install_tidaro_chrome').map((c) => c.args)).toEqual([
      { force: false },
      { force: true },
    ]);
  });

  it('a failed re-prepare keeps the error in the section and says so in a toast', async () => {
    let fail = false;
    setup({
      install_tidaro_chrome: () => {
        if (fail) throw '创建目录失败: Permission denied (os error 13)';
        return INSTALLED;
      },
      register_tidaro_chrome_mcp: () => REGISTERED,
      ensure_tidaro_chrome_bridge: () => ({ ok: false, started: false, error: 'spawn failed' }),
    });
    await screen.findByText('启动失败：spawn failed');
    fail = true;
    fireEvent.click(screen.getByRole('button', { name: '重新准备' }));
    await screen.findByTestId('browser-error');
    expect(toastShown('准备失败，请看下方说明')).toBe(true);
    expect(screen.getByRole('button', { name: '准备汐朵浏览器控件' })).toBeTruthy();
  });

  it('copies the path and shows a check mark for two seconds', async () => {
    setup({
      install_tidaro_chrome: () => INSTALLED,
      register_tidaro_chrome_mcp: () => REGISTERED,
      ensure_tidaro_chrome_bridge: () => ({ ok: true, started: true }),
    });
    const copy = await screen.findByRole('button', { name: '复制路径' });
    vi.useFakeTimers();
    await act(async () => {
      fireEvent.click(copy);
    });
    expect(writeText).toHaveBeenCalledWith(INSTALLED.extensionDir);
    expect(copy.querySelector('.browser-connection__copied')).not.toBeNull();
    await act(async () => {
      vi.advanceTimersByTime(COPIED_MARK_MS);
    });
    expect(copy.querySelector('.browser-connection__copied')).toBeNull();
  });

  it('when the desktop refuses chrome://extensions, the path lands in the clipboard instead', async () => {
    setup(
      {
        install_tidaro_chrome: () => INSTALLED,
        register_tidaro_chrome_mcp: () => REGISTERED,
        ensure_tidaro_chrome_bridge: () => ({ ok: true, started: true }),
      },
      {},
    );
    fireEvent.click(await screen.findByRole('button', { name: '安装汐朵浏览器控件' }));
    await waitFor(() => expect(toastShown('已复制扩展路径 —— 请手动打开 chrome://extensions 粘贴')).toBe(true));
    expect(writeText).toHaveBeenCalledWith(INSTALLED.extensionDir);
    expect(fake.calls.some((c) => c.kind === 'op' && c.name === 'opener.open_url')).toBe(true);
  });

  it('opens the extension page when the desktop allows it; a failed copy is its own toast', async () => {
    setup(
      {
        install_tidaro_chrome: () => INSTALLED,
        register_tidaro_chrome_mcp: () => REGISTERED,
        ensure_tidaro_chrome_bridge: () => ({ ok: true, started: true }),
      },
      { 'opener.open_url': () => null },
    );
    fireEvent.click(await screen.findByRole('button', { name: '安装汐朵浏览器控件' }));
    await waitFor(() => expect(toastShown('已尝试打开扩展页；没反应就手动打开 chrome://extensions')).toBe(true));
    expect(fake.calls.find((c) => c.name === 'opener.open_url')?.args).toEqual({ url: 'chrome://extensions' });
    expect(writeText).not.toHaveBeenCalled();

    writeText.mockRejectedValueOnce(new Error('denied'));
    fireEvent.click(screen.getByRole('button', { name: '复制路径' }));
    await waitFor(() => expect(toastShown('复制失败，请手动选中复制')).toBe(true));
  });

  it('a preparation asked for while another runs waits for it', async () => {
    let release: () => void = () => undefined;
    let installs = 0;
    setup({
      install_tidaro_chrome: () => {
        installs += 1;
        if (installs === 1) throw '创建目录失败: Not a directory (os error 20)';
        return INSTALLED;
      },
      register_tidaro_chrome_mcp: () => new Promise((resolve) => (release = () => resolve(REGISTERED))),
      ensure_tidaro_chrome_bridge: () => ({ ok: true, started: true }),
    });
    fireEvent.click(await screen.findByRole('button', { name: '准备汐朵浏览器控件' }));
    expect(screen.getByRole('button', { name: '正在准备…' })).toHaveProperty('disabled', true);
    await act(async () => undefined);
    expect(installs).toBe(1);
    await act(async () => release());
    await waitFor(() => expect(installs).toBe(2));
    await act(async () => release());
    await screen.findByText('已启动');
    expect(fake.calls.map((c) => c.name)).toEqual([
      'install_tidaro_chrome',
      'register_tidaro_chrome_mcp',
      'ensure_tidaro_chrome_bridge',
      'install_tidaro_chrome',
      'register_tidaro_chrome_mcp',
      'ensure_tidaro_chrome_bridge',
    ]);
  });
});
