import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastHost } from '../frame';
import { resetAppStore, useAppStore, type ChannelNode, type Community } from '../store';
import { Sidebar } from './Sidebar';

const cloud = vi.hoisted(() => ({
  reorderCommunities: vi.fn(),
  deleteCommunity: vi.fn(),
  leaveCommunity: vi.fn(),
  updateChannelReadStatus: vi.fn(),
  syncMessages: vi.fn(),
  clearToken: vi.fn(),
}));
vi.mock('../cloud', async (importOriginal) => ({ ...(await importOriginal<object>()), cloudClient: cloud }));

const ch = (id: string, extra: Partial<ChannelNode> = {}): ChannelNode => ({ id, name: `频道${id}`, type: 'group', ...extra });
const community = (id: string, over: Partial<Community> = {}): Community => ({
  id,
  name: `社团${id}`,
  icon: '',
  owner_id: 'x',
  role: 'member',
  permission_level: 2,
  channels: [ch('loose'), { id: 'cat', name: '分类', type: 'category', channels: [ch('a'), ch('b', { allow_bot_at_members: false })] }],
  ...over,
});
const transfer = () => ({ setData: vi.fn(), getData: vi.fn(), effectAllowed: '', dropEffect: '' });

function show(servers: Community[], extra: Record<string, unknown> = {}) {
  useAppStore.setState({ servers, currentServerId: servers[0]?.id ?? null, serverUser: { id: '100001', username: 'demo' }, ...extra });
  return render(
    <>
      <Sidebar />
      <ToastHost />
    </>,
  );
}

beforeEach(() => {
  resetAppStore();
  vi.clearAllMocks();
  cloud.reorderCommunities.mockResolvedValue({ success: true });
  cloud.updateChannelReadStatus.mockResolvedValue({ success: true });
});

describe('the channel tree', () => {
  it('opens a channel: it becomes current, its unread count goes, the last held message is reported read', async () => {
    show([community('s1')], { channelUnreadCounts: { a: 150 } });
    expect(screen.getByTestId('channel-a').textContent).toContain('150');
    useAppStore.getState().batchAddServerMessages('a', [
      { id: 'm1', senderId: 'u', senderName: 'u', content: 'x', timestamp: 1 },
      { id: 'm2', senderId: 'u', senderName: 'u', content: 'y', timestamp: 2 },
    ]);
    fireEvent.click(screen.getByTestId('channel-a'));
    expect(useAppStore.getState().currentChannelId).toBe('a');
    expect(useAppStore.getState().channelUnreadCounts.a).toBeUndefined();
    await waitFor(() => expect(cloud.updateChannelReadStatus).toHaveBeenCalledWith('a', 'm2'));
    expect(cloud.syncMessages).not.toHaveBeenCalled();
  });

  it('folds a category; its settings button opens the channel settings for the category', async () => {
    show([community('s1')]);
    fireEvent.click(screen.getByTestId('category-cat'));
    expect(screen.queryByTestId('channel-a')).toBeNull();
    expect(useAppStore.getState().collapsedCategories).toEqual(['cat']);
    fireEvent.click(within(screen.getByTestId('category-cat')).getByTitle('分类设置'));
    // The dialog comes from its own chunk: the first opening waits for the module, then the
    // dialog fills in the category's name.
    await waitFor(() => expect((screen.getByTestId('channel-name') as HTMLInputElement).value).toBe('分类'), { timeout: 20_000 });
  });

  it('takes the channels\' bot rule into the store for the relay', () => {
    show([community('s1')]);
    expect(useAppStore.getState().channelBotRules.b).toEqual({ allowBotAtMembers: false });
    expect(useAppStore.getState().channelBotRules.a).toBeUndefined();
  });

  it('drops a dragged channel after the target below it, on this device only', () => {
    show([community('s1'), community('s2')], { currentServerId: 's2' });
    fireEvent.dragStart(screen.getByTestId('channel-a'), { dataTransfer: transfer() });
    fireEvent.dragOver(screen.getByTestId('channel-b'), { dataTransfer: transfer() });
    fireEvent.drop(screen.getByTestId('channel-b'), { dataTransfer: transfer() });
    const s2 = useAppStore.getState().servers.find((c) => c.id === 's2')!;
    expect(s2.channels[1].channels?.map((c) => c.id)).toEqual(['b', 'a']);
    expect(cloud.reorderCommunities).not.toHaveBeenCalled();
    // The whole list was replaced: the first community is selected again.
    expect(useAppStore.getState().currentServerId).toBe('s1');
  });
});

describe('the community rail', () => {
  it('moves a community released over empty rail to the icon hovered last, saving the order once', async () => {
    show([community('s1'), community('s2'), community('s3')]);
    fireEvent.dragStart(screen.getByTestId('community-s1'), { dataTransfer: transfer() });
    fireEvent.dragOver(screen.getByTestId('community-s3'), { dataTransfer: transfer() });
    fireEvent.dragLeave(screen.getByTestId('community-s3'), { dataTransfer: transfer() });
    fireEvent.dragEnd(screen.getByTestId('community-s1'), { dataTransfer: transfer() });
    expect(useAppStore.getState().servers.map((c) => c.id)).toEqual(['s2', 's3', 's1']);
    await waitFor(() => expect(cloud.reorderCommunities).toHaveBeenCalledTimes(1));
    expect(cloud.reorderCommunities).toHaveBeenCalledWith([
      { id: 's2', sort_order: 0 },
      { id: 's3', sort_order: 1 },
      { id: 's1', sort_order: 2 },
    ]);
    // A drop on an icon followed by the drag end moves it once.
    fireEvent.dragStart(screen.getByTestId('community-s2'), { dataTransfer: transfer() });
    fireEvent.dragOver(screen.getByTestId('community-s1'), { dataTransfer: transfer() });
    fireEvent.drop(screen.getByTestId('community-s1'), { dataTransfer: transfer() });
    fireEvent.dragEnd(screen.getByTestId('community-s2'), { dataTransfer: transfer() });
    expect(useAppStore.getState().servers.map((c) => c.id)).toEqual(['s3', 's1', 's2']);
    await waitFor(() => expect(cloud.reorderCommunities).toHaveBeenCalledTimes(2));
  });
});

describe('menus', () => {
  it('gates the structure entries by the user\'s level', () => {
    show([community('s1', { permission_level: 3 })]);
    fireEvent.contextMenu(screen.getByTestId('channel-a'));
    const menu = screen.getByTestId('sidebar-menu-channel');
    const entry = (label: string) => within(menu).getByText(label).closest('button')!;
    expect(entry('频道设置').disabled).toBe(false);
    expect(entry('导出聊天记录').disabled).toBe(false);
    expect(entry('重命名').disabled).toBe(true);
    expect(entry('删除').disabled).toBe(true);
  });

  it('an owner dissolves; a failure keeps the confirmation open and says why', async () => {
    show([community('s1', { role: 'owner', permission_level: NaN }), community('s2')]);
    fireEvent.contextMenu(screen.getByTestId('sidebar-header'));
    expect(screen.queryByText('退出社团')).toBeNull();
    fireEvent.click(screen.getByText('解散社团'));
    expect(screen.getByTestId('sidebar-confirm').textContent).toContain('确定要解散 "社团s1" 吗？此操作不可逆！');
    cloud.deleteCommunity.mockRejectedValueOnce(new Error('服务器错误'));
    fireEvent.click(screen.getByText('解散'));
    expect(await screen.findByText('解散失败：服务器错误')).toBeTruthy();
    expect(screen.getByTestId('sidebar-confirm')).toBeTruthy();
    cloud.deleteCommunity.mockResolvedValueOnce({ success: true });
    fireEvent.click(screen.getByText('解散'));
    await waitFor(() => expect(screen.queryByTestId('sidebar-confirm')).toBeNull());
    expect(useAppStore.getState().servers.map((c) => c.id)).toEqual(['s2']);
    expect(cloud.deleteCommunity).toHaveBeenCalledWith('s1');
  });

  it('a member leaves the community', async () => {
    show([community('s1')]);
    fireEvent.contextMenu(screen.getByTestId('community-s1'));
    expect(within(screen.getByTestId('sidebar-menu-server')).getByText('社团设置').closest('button')!.disabled).toBe(true);
    fireEvent.click(screen.getByText('退出社团'));
    cloud.leaveCommunity.mockResolvedValueOnce({ success: true });
    fireEvent.click(screen.getByText('退出'));
    await waitFor(() => expect(useAppStore.getState().servers).toEqual([]));
    expect(cloud.leaveCommunity).toHaveBeenCalledWith('s1', '100001');
    expect(screen.getByTestId('sidebar-header').textContent).toBe('');
  });
});

describe('the bottom bar', () => {
  it('"消息" opens the last conversation, "群组" the last community channel', () => {
    const entry = (id: string, at: number) => ({ id, friendId: id, friendName: id, unreadCount: 0, member_count: 2, lastMessageAt: at });
    show([community('s1')], {
      currentChannelId: 'a',
      dmChannels: [entry('dm1', 5), entry('dm2', 9)],
      groupChannels: [entry('g95', 7)],
    });
    fireEvent.click(screen.getByTestId('view-messages'));
    expect(useAppStore.getState()).toMatchObject({ dmMode: true, currentChannelId: 'dm2', lastCommunityChannelId: 'a' });
    expect(screen.getByTestId('sidebar-header').textContent).toBe('消息');
    act(() => useAppStore.getState().setCurrentChannel('g95'));
    fireEvent.click(screen.getByTestId('view-communities'));
    expect(useAppStore.getState()).toMatchObject({ dmMode: false, currentChannelId: 'a', lastDMChannelId: 'g95' });
  });
});
