import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { resetAppStore, useAppStore, type Community } from '../../store';
import { syncChannelBotRules } from '../useChannelBotRules';
import { ChannelSettingsDialog } from './ChannelSettingsDialog';

const cloud = vi.hoisted(() => ({
  updateChannel: vi.fn(),
  deleteChannel: vi.fn(),
  removeChannelMember: vi.fn(),
  getChannelMembers: vi.fn(),
}));
vi.mock('../../cloud', async (importOriginal) => ({ ...(await importOriginal<object>()), cloudClient: cloud }));

const community = (role: string, level: number): Community => ({
  id: 'c',
  name: 'c',
  icon: '',
  owner_id: 'me',
  role,
  permission_level: level,
  channels: [
    { id: 'first', name: '第一', type: 'group', description: '说明', allow_bot_at_members: true },
    { id: 'cat', name: '分类', type: 'category', channels: [{ id: 'inner', name: '里面', type: 'group' }] },
    { id: 'second', name: '第二', type: 'group' },
  ],
});

function show(role: string, level: number, channelId = 'first', channelName = '第一') {
  useAppStore.setState({ servers: [community(role, level)], currentServerId: 'c', currentChannelId: 'first', serverUser: { id: 'me', username: 'me' } });
  const onClose = vi.fn();
  render(<ChannelSettingsDialog isOpen serverId="c" channelId={channelId} channelName={channelName} onClose={onClose} />);
  return { onClose };
}

beforeEach(() => {
  resetAppStore();
  vi.clearAllMocks();
  cloud.updateChannel.mockResolvedValue({ id: 'first' });
  cloud.deleteChannel.mockResolvedValue({ success: true });
  cloud.removeChannelMember.mockResolvedValue({ success: true });
  cloud.getChannelMembers.mockResolvedValue([]);
});

describe('ChannelSettingsDialog', () => {
  it('a channel without a stored rule shows the switch on; switching it off stores and sends false', () => {
    show('owner', 5);
    fireEvent.click(screen.getByTestId('channel-tab-rules'));
    const sw = screen.getByTestId('bot-rule-switch');
    expect(sw.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(sw);
    expect(sw.getAttribute('aria-checked')).toBe('false');
    expect(useAppStore.getState().channelBotRules.first).toEqual({ allowBotAtMembers: false });
    expect(cloud.updateChannel).toHaveBeenCalledWith('first', { allow_bot_at_members: false });
    // The channel's record follows, so that copying the channel data into the rules keeps it off.
    expect(useAppStore.getState().servers[0].channels[0].allow_bot_at_members).toBe(false);
    syncChannelBotRules(useAppStore.getState().servers);
    expect(useAppStore.getState().channelBotRules.first).toEqual({ allowBotAtMembers: false });
  });

  it('a plain member can neither flip the rule nor save', () => {
    show('member', 2);
    expect(screen.queryByTestId('channel-save')).toBeNull();
    fireEvent.click(screen.getByTestId('channel-tab-rules'));
    fireEvent.click(screen.getByTestId('bot-rule-switch'));
    expect(useAppStore.getState().channelBotRules.first).toBeUndefined();
    expect(cloud.updateChannel).not.toHaveBeenCalled();
  });

  it('saves the trimmed name and the description into the store; a name of spaces cannot be saved', async () => {
    show('member', 3, 'inner', '里面');
    fireEvent.change(screen.getByTestId('channel-name'), { target: { value: '   ' } });
    expect((screen.getByTestId('channel-save') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByTestId('channel-name'), { target: { value: ' 新名 ' } });
    fireEvent.change(screen.getByTestId('channel-description'), { target: { value: '主题' } });
    fireEvent.click(screen.getByTestId('channel-save'));
    await waitFor(() => expect(cloud.updateChannel).toHaveBeenCalledWith('inner', { name: '新名', description: '主题' }));
    await waitFor(() => expect(useAppStore.getState().servers[0].channels[1].channels?.[0]).toMatchObject({ name: '新名', description: '主题' }));
  });

  it('the owner deletes only after confirming; the open channel gives way to the next group channel', async () => {
    const { onClose } = show('owner', 5);
    expect(screen.queryByTestId('channel-leave')).toBeNull();
    fireEvent.click(screen.getByTestId('channel-delete'));
    expect(cloud.deleteChannel).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('确认删除'));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(cloud.deleteChannel).toHaveBeenCalledWith('first');
    expect(useAppStore.getState().currentChannelId).toBe('second');
    expect(useAppStore.getState().servers[0].channels.map((n) => n.id)).toEqual(['cat', 'second']);
  });

  it('a community admin leaves at once', async () => {
    const { onClose } = show('admin', 4, 'second', '第二');
    expect(screen.queryByTestId('channel-delete')).toBeNull();
    fireEvent.click(screen.getByTestId('channel-leave'));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(cloud.removeChannelMember).toHaveBeenCalledWith('second', 'me');
  });

  it('lists members under their groups, with the counters', async () => {
    cloud.getChannelMembers.mockResolvedValueOnce([
      { member_id: 'o', name: 'owner', permission_level: 5, online_status: 'online' },
      { member_id: 'a', name: 'Unknown', username: 'alice', identity_group_id: 'g', identity_group_name: '核心', identity_group_color: '#EF4444' },
    ]);
    show('owner', 5);
    fireEvent.click(screen.getByTestId('channel-tab-members'));
    const list = await screen.findByTestId('channel-member-list');
    expect(list.textContent).toContain('核心');
    expect(list.textContent).toContain('alice');
    expect(screen.getByTestId('channel-members').textContent).toContain('1 在线1 离线共 2 名');
  });
});
