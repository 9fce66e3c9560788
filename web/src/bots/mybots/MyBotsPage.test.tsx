import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeNativeApi, type FakeNativeApi } from '../../native/testing';
import { resetAppStore, useAppStore } from '../../store';
import { MyBotsPage } from './MyBotsPage';

const cloud = vi.hoisted(() => ({
  getBots: vi.fn(),
  getBatchBotBindings: vi.fn(),
  getBotAgentBinding: vi.fn(),
  deleteBot: vi.fn(),
  getDMs: vi.fn(),
  getBotTemplates: vi.fn(),
  getBotTemplateCategories: vi.fn(),
  getKnowledgeCategories: vi.fn(),
}));
vi.mock('../../cloud', async (importOriginal) => ({
  ...((await importOriginal()) as object),
  cloudClient: cloud,
  cloudBaseUrl: 'http://cloud.test',
}));
vi.mock('../../device', () => ({
  readDeviceIdentity: async () => ({ machineHash: 'mine', deviceName: '我的电脑', os: 'Linux' }),
  getMachineHash: async () => 'mine',
}));
vi.mock('../../relay', () => ({ refreshLocalBotIds: vi.fn(async () => undefined) }));

const devices = () => ({
  devices: [
    { device_id: 'other', device_name: '小林的笔记本', machine_status: 'online', bots: [{ bot_id: '421706388', name: '翻译官' }] },
    { device_id: 'mine', device_name: '演示电脑', bots: [{ bot_id: '318402667', name: '汐汐助手', status: 'active' }] },
  ],
});

let native: FakeNativeApi;
beforeEach(() => {
  resetAppStore();
  useAppStore.setState({ serverUser: { id: '100001', username: 'demo', avatar: '' } });
  for (const fn of Object.values(cloud)) fn.mockReset();
  cloud.getBots.mockResolvedValue(devices());
  cloud.getBatchBotBindings.mockResolvedValue({ '318402667': { bound: true, agent_id: 'openclaw/xixi', device_id: 'mine' } });
  cloud.getBotAgentBinding.mockResolvedValue({ bound: true, agent_id: 'openclaw/xixi', agent_name: 'xixi', device_id: 'mine' });
  cloud.getDMs.mockResolvedValue([]);
  cloud.getBotTemplates.mockResolvedValue({ templates: [] });
  cloud.getBotTemplateCategories.mockResolvedValue([]);
  cloud.getKnowledgeCategories.mockResolvedValue([]);
  native = installFakeNativeApi({ commands: { delete_openclaw_agent: () => 'deleted' } });
});
afterEach(() => native.uninstall());

describe('MyBotsPage', () => {
  it('groups the bots by device, this machine first', async () => {
    render(<MyBotsPage userId="100001" />);
    await waitFor(() => expect(screen.getAllByTestId('bots-group')).toHaveLength(2));
    const [first, second] = screen.getAllByTestId('bots-group');
    expect(within(first).getByText('本机 · 我的电脑')).toBeTruthy();
    expect(within(first).getByText('汐汐助手')).toBeTruthy();
    expect(within(second).getByText('● 在线')).toBeTruthy();
    expect(cloud.getBots).toHaveBeenCalledWith('100001');
  });

  it("another device's bot gets no local actions and deletes without its agent", async () => {
    render(<MyBotsPage userId="100001" />);
    fireEvent.contextMenu(await screen.findByText('翻译官'));
    const item = (label: string) => screen.getByText(label).closest('button') as HTMLButtonElement;
    expect(item('切换模型').disabled).toBe(true);
    expect(item('恢复初始化').disabled).toBe(true);
    expect(screen.getAllByText('其他设备')).toHaveLength(2);
    fireEvent.click(item('删除机器人'));
    await screen.findByText('此操作不可恢复，请选择删除方式：');
    expect(screen.queryByText('删除汐朵机器人及绑定的 Agent')).toBeNull();
  });

  it('deleting the last bot with its agent empties the page', async () => {
    cloud.getBots.mockResolvedValue({ devices: [devices().devices[1]] });
    cloud.deleteBot.mockResolvedValue({ success: true });
    render(<MyBotsPage userId="100001" />);
    fireEvent.click(await screen.findByText('汐汐助手'));
    fireEvent.click(await within(screen.getByTestId('bot-details')).findByText('删除机器人'));
    fireEvent.click(await screen.findByText('删除汐朵机器人及绑定的 Agent'));
    await act(async () => fireEvent.click(screen.getByText('确定删除')));
    await screen.findByText('还没有机器人');
    expect(cloud.deleteBot).toHaveBeenCalledWith('318402667');
    expect(native.calls.filter((c) => c.name === 'delete_openclaw_agent')[0].args).toEqual({ agentId: 'xixi' });
  });
});
