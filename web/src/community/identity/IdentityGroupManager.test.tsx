import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { IdentityGroupManager } from './IdentityGroupManager';

const cloud = vi.hoisted(() => ({
  getIdentityGroups: vi.fn(),
  createIdentityGroup: vi.fn(),
  updateIdentityGroup: vi.fn(),
  deleteIdentityGroup: vi.fn(),
  reorderIdentityGroups: vi.fn(),
}));
vi.mock('../../cloud', async (importOriginal) => ({ ...(await importOriginal<object>()), cloudClient: cloud }));

const GROUPS = [
  { id: 'g1', name: '核心成员', color: '#EF4444' },
  { id: 'bots', name: '机器人', color: '#9CA3AF', is_default_bot: true },
  { id: 'g2', name: '设计组', color: '#3B82F6' },
];
const rows = () => screen.getAllByTestId(/^group-(g1|g2|bots)$/).map((r) => r.dataset.testid);

beforeEach(() => {
  vi.clearAllMocks();
  cloud.getIdentityGroups.mockResolvedValue(GROUPS);
  cloud.createIdentityGroup.mockResolvedValue({ success: true });
  cloud.reorderIdentityGroups.mockResolvedValue({ success: true });
});

describe('IdentityGroupManager', () => {
  it('lists the groups; the default bot group has no edit or delete; the ends cannot move out', async () => {
    render(<IdentityGroupManager guildId="c" />);
    await screen.findByTestId('group-g1');
    expect(rows()).toEqual(['group-g1', 'group-bots', 'group-g2']);
    const bot = screen.getByTestId('group-bots');
    expect(bot.textContent).toContain('默认');
    expect(within(bot).queryByTitle('编辑身份组')).toBeNull();
    expect(within(bot).queryByTitle('删除身份组')).toBeNull();
    expect((within(screen.getByTestId('group-g1')).getByTitle('上移') as HTMLButtonElement).disabled).toBe(true);
    expect((within(screen.getByTestId('group-g2')).getByTitle('下移') as HTMLButtonElement).disabled).toBe(true);
  });

  it('moves a row at once and sends every id; a refused order is loaded again', async () => {
    render(<IdentityGroupManager guildId="c" />);
    await screen.findByTestId('group-g1');
    fireEvent.click(within(screen.getByTestId('group-bots')).getByTitle('上移'));
    expect(rows()).toEqual(['group-bots', 'group-g1', 'group-g2']);
    expect(cloud.reorderIdentityGroups).toHaveBeenCalledWith('c', ['bots', 'g1', 'g2']);

    cloud.reorderIdentityGroups.mockRejectedValueOnce(new Error('权限不足'));
    fireEvent.click(within(screen.getByTestId('group-g1')).getByTitle('下移'));
    await waitFor(() => expect(cloud.getIdentityGroups).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(rows()).toEqual(['group-g1', 'group-bots', 'group-g2']));
  });

  it('refuses a reserved or taken name without a call; after a create the next dialog starts empty and red', async () => {
    render(<IdentityGroupManager guildId="c" />);
    await screen.findByTestId('group-g1');
    fireEvent.click(screen.getByTestId('group-add'));
    const name = () => screen.getByTestId('group-name') as HTMLInputElement;
    for (const [typed, problem] of [
      [' 未分组 ', '该名称为默认身份组，不可使用'],
      ['设计组', '身份组名称不可重复'],
    ]) {
      fireEvent.change(name(), { target: { value: typed } });
      fireEvent.keyDown(name(), { key: 'Enter' });
      expect(screen.getByTestId('group-dialog-error').textContent).toBe(problem);
    }
    expect(cloud.createIdentityGroup).not.toHaveBeenCalled();

    fireEvent.change(name(), { target: { value: ' 元老 ' } });
    fireEvent.click(screen.getByRole('radio', { name: '绿色' }));
    fireEvent.click(screen.getByTestId('group-dialog-submit'));
    await waitFor(() => expect(screen.queryByTestId('group-dialog')).toBeNull());
    expect(cloud.createIdentityGroup).toHaveBeenCalledWith('c', { name: '元老', color: '#22C55E' });
    fireEvent.click(screen.getByTestId('group-add'));
    expect(name().value).toBe('');
    expect(screen.getByRole('radio', { name: '红色' }).getAttribute('aria-checked')).toBe('true');
  });

  it('shows a failed create in the dialog, keeping the input', async () => {
    cloud.createIdentityGroup.mockRejectedValueOnce(new Error('身份组名称不可重复'));
    render(<IdentityGroupManager guildId="c" />);
    await screen.findByTestId('group-g1');
    fireEvent.click(screen.getByTestId('group-add'));
    fireEvent.change(screen.getByTestId('group-name'), { target: { value: '新组' } });
    fireEvent.click(screen.getByTestId('group-dialog-submit'));
    expect((await screen.findByTestId('group-dialog-error')).textContent).toBe('身份组名称不可重复');
    expect((screen.getByTestId('group-name') as HTMLInputElement).value).toBe('新组');
  });

  it('offers nothing to change without the right, and a failed load can be retried', async () => {
    cloud.getIdentityGroups.mockRejectedValueOnce(new Error('网络错误'));
    render(<IdentityGroupManager guildId="c" canManage={false} />);
    expect(await screen.findByText('网络错误')).toBeTruthy();
    fireEvent.click(screen.getByText('重试'));
    await screen.findByTestId('group-g1');
    expect(screen.queryByTestId('group-add')).toBeNull();
    expect(screen.queryByTitle('上移')).toBeNull();
    expect(screen.queryByTitle('编辑身份组')).toBeNull();
  });
});
