import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi, type Mock } from 'vitest';
import { askConfirm, showToast } from '../../frame';
import { installFakeNativeApi, type FakeNativeApi } from '../../native/testing';
import { TroubleshootPage } from './TroubleshootPage';

vi.mock('../../frame', async (importOriginal) => ({
  ...(await importOriginal<Record<string, unknown>>()),
  showToast: vi.fn(),
  askConfirm: vi.fn(),
}));

const ALL = ['restart', 'medium', 'config', 'severe', 'leftover', 'key401'];
let fake: FakeNativeApi;

async function setup(status: () => unknown, fix: (args: Record<string, unknown>) => unknown = () => '已启动修复脚本，请在弹出的终端窗口里按提示操作。') {
  fake = installFakeNativeApi({ commands: { get_support_status: status, run_support_fix: fix } });
  render(<TroubleshootPage />);
  await act(async () => {});
}
const enabled = () => ALL.filter((id) => !(screen.getByTestId(`repair-run-${id}`) as HTMLButtonElement).disabled);
const fixes = () => fake.calls.filter((c) => c.name === 'run_support_fix').map((c) => c.args.action);

afterEach(() => {
  fake.uninstall();
  vi.clearAllMocks();
});

describe('TroubleshootPage', () => {
  it.each([
    ['no script directory: all disabled, with the warning', () => ({ available: false, dir: null, actions: [] }), []],
    ['only the offered scripts', () => ({ available: true, actions: ['restart', 'key401'] }), ['restart', 'key401']],
    ['an empty offer: all enabled', () => ({ available: true, actions: [] }), ALL],
    ['a failed status call: all disabled', () => {
      throw 'boom';
    }, []],
  ])('%s', async (_label, status, expected) => {
    await setup(status);
    expect(enabled()).toEqual(expected);
    expect(screen.queryByTestId('repair-missing') !== null).toBe(expected.length === 0);
  });

  it('enables every button while the status is unknown', async () => {
    fake = installFakeNativeApi({ commands: { get_support_status: () => new Promise(() => {}) } });
    render(<TroubleshootPage />);
    expect(enabled()).toEqual(ALL);
  });

  it('starts a light action at once and shows its notice', async () => {
    await setup(() => ({ available: true, actions: ALL }));
    await act(async () => fireEvent.click(screen.getByTestId('repair-run-restart')));
    expect(askConfirm).not.toHaveBeenCalled();
    expect(fixes()).toEqual(['restart']);
    expect(showToast).toHaveBeenCalledWith('已启动修复脚本，请在弹出的终端窗口里按提示操作。', 'success');
  });

  it('asks before a dangerous action and sends nothing when declined', async () => {
    await setup(() => ({ available: true, actions: ALL }));
    (askConfirm as Mock).mockResolvedValueOnce(false);
    await act(async () => fireEvent.click(screen.getByTestId('repair-run-severe')));
    expect(askConfirm).toHaveBeenCalledWith({
      title: '重建配置（严重）',
      message: '配置整体损坏时用；会重置本机机器人配置\n\n确定要执行吗？操作前会自动备份到桌面。',
      confirmText: '执行',
      danger: true,
    });
    expect(fixes()).toEqual([]);
    (askConfirm as Mock).mockResolvedValueOnce(true);
    await act(async () => fireEvent.click(screen.getByTestId('repair-run-leftover')));
    expect(fixes()).toEqual(['leftover']);
  });

  it('reads "启动中…" while starting and shows a failure as it is', async () => {
    let fail: (e: unknown) => void = () => {};
    await setup(() => ({ available: true, actions: ALL }), () => new Promise((_r, reject) => (fail = reject)));
    await act(async () => fireEvent.click(screen.getByTestId('repair-run-key401')));
    const running = screen.getByTestId('repair-run-key401') as HTMLButtonElement;
    expect(running.textContent).toBe('启动中…');
    expect(running.disabled).toBe(true);
    expect((screen.getByTestId('repair-run-restart') as HTMLButtonElement).disabled).toBe(false);
    await act(async () => fail('未找到动作对应的修复脚本：key401'));
    expect(showToast).toHaveBeenCalledWith('未找到动作对应的修复脚本：key401', 'error');
    expect(screen.getByTestId('repair-run-key401').textContent).toBe('执行');
  });
});
