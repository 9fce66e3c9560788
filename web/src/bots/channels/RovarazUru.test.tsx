import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { showToast } from '../../frame';
import { installFakeNativeApi, type FakeNativeApi } from '../../native/testing';
import { resetAppStore } from '../../store';
import { RovarazUru } from './RovarazUru';
import { withAccount, wecomFormProblem, EMPTY_WECOM_FORM } from './useRovarazUru';

const cloud = vi.hoisted(() => ({
  getBots: vi.fn(),
  getBotAgentBinding: vi.fn(),
  getMpAccounts: vi.fn(),
  getWecomAccounts: vi.fn(),
  saveWecomAccounts: vi.fn(),
  getWecomStatus: vi.fn(),
}));
vi.mock('../../cloud', async (importOriginal) => ({
  ...((await importOriginal()) as object),
  cloudClient: cloud,
  cloudBaseUrl: 'http://cloud.test',
}));
vi.mock('../../device', () => ({ getMachineHash: async () => 'mine' }));
vi.mock('../../frame', async (importOriginal) => ({ ...((await importOriginal()) as object), showToast: vi.fn() }));

let native: FakeNativeApi;
beforeEach(() => {
  resetAppStore();
  for (const fn of Object.values(cloud)) fn.mockReset();
  vi.mocked(showToast).mockReset();
  cloud.getBots.mockResolvedValue({
    devices: [
      { device_id: 'mine', device_name: '演示电脑', bots: [{ bot_id: '318402667', name: '汐汐助手' }, { bot_id: '555000111', name: '无脑' }] },
      { device_id: 'other', device_name: '别人', bots: [{ bot_id: '421706388', name: '翻译官' }] },
    ],
  });
  cloud.getMpAccounts.mockResolvedValue([]);
  cloud.getWecomAccounts.mockResolvedValue([{ accountId: 'old', name: '旧', botId: 'b', secret: 'secret-9876', boundBotId: null, boundAgentId: null }]);
  cloud.getWecomStatus.mockResolvedValue({ payload: { channelAccounts: { wecom: [{ accountId: 'old', running: true }] } } });
  cloud.saveWecomAccounts.mockResolvedValue('ok');
  cloud.getBotAgentBinding.mockImplementation(async (id: string) =>
    id === '318402667' ? { bound: true, agent_id: 'openclaw/xixi' } : { bound: false },
  );
  native = installFakeNativeApi({});
});
afterEach(() => native.uninstall());

async function openForm() {
  render(<RovarazUru userId="100001" />);
  await screen.findByText('已连接');
  fireEvent.click(screen.getByText('添加企业微信'));
  const type = (id: string, v: string) => fireEvent.change(screen.getByTestId(id), { target: { value: v } });
  type('wecom-account-id', ' sales ');
  type('wecom-name', '销售客服');
  type('wecom-bot-id', 'bot-1');
  type('wecom-secret', 'sec');
}

describe('RovarazUru', () => {
  it('lists the accounts with status and masked secret; only this machine’s bots are offered', async () => {
    await openForm();
    expect(screen.getByText('****9876')).toBeTruthy();
    const options = Array.from((screen.getByTestId('bot-picker') as HTMLSelectElement).options).map((o) => o.textContent);
    expect(options).toEqual(['选择机器人…', '汐汐助手', '无脑']);
  });

  it('refuses a bot without agent binding before saving anything', async () => {
    await openForm();
    fireEvent.change(screen.getByTestId('bot-picker'), { target: { value: '555000111' } });
    fireEvent.click(screen.getByText('保存并连接'));
    await waitFor(() =>
      expect(showToast).toHaveBeenCalledWith('选中的机器人还未绑定 AI 大脑，请先在「我的机器人」里完成绑定', 'error'),
    );
    expect(cloud.saveWecomAccounts).not.toHaveBeenCalled();
  });

  it('saves the trimmed account bound to the agent, after the earlier ones', async () => {
    await openForm();
    fireEvent.change(screen.getByTestId('bot-picker'), { target: { value: '318402667' } });
    fireEvent.click(screen.getByText('保存并连接'));
    await waitFor(() => expect(cloud.saveWecomAccounts).toHaveBeenCalled());
    expect(cloud.saveWecomAccounts.mock.calls[0][0][1]).toEqual({
      accountId: 'sales',
      name: '销售客服',
      botId: 'bot-1',
      secret: 'sec',
      boundBotId: '318402667',
      boundAgentId: 'openclaw/xixi',
    });
    await screen.findByText('销售客服');
  });
});

describe('the WeCom form checks', () => {
  it.each([
    [{}, '请填写账号 ID'],
    [{ accountId: '_x' }, '账号 ID 只能含字母/数字/下划线/连字符，首字符须字母或数字，最长 64'],
    [{ accountId: 'x' }, '请填写企业微信名字'],
    [{ accountId: 'x', name: 'n', botId: 'b' }, '请填写 Bot ID 和 Secret'],
    [{ accountId: 'x', name: 'n', botId: 'b', secret: 's' }, '请选择要绑定的汐朵机器人'],
    [{ accountId: 'x', name: 'n', botId: 'b', secret: 's', chosenBot: '1' }, null],
  ])('%j → %s', (patch, problem) => expect(wecomFormProblem({ ...EMPTY_WECOM_FORM, ...patch })).toBe(problem));

  it('an account saved again replaces its entry and moves to the end', () => {
    const a = (accountId: string, name = accountId) => ({ accountId, name, botId: 'b', secret: 's' });
    expect(withAccount([a('x'), a('y')], a('x', '新')).map((x) => x.name)).toEqual(['y', '新']);
  });
});
