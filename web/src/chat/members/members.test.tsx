import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { resetAppStore, useAppStore, type MemberEntry } from '../../store';
import { groupMembers, UNGROUPED } from './grouping';
import { loadChannelMembers, loadDmMembers, type MembersCloud } from './loadMembers';
import { MISSING_ACCOUNT, toChannelMember, toDmMember } from './memberEntries';
import { MemberList } from './MemberList';

const cloud = vi.hoisted(() => ({
  getChannelMembers: vi.fn(),
  getDmChannelMembers: vi.fn(),
  batchGetOnlineStatus: vi.fn(),
}));
vi.mock('../../cloud', async (importOriginal) => ({ ...(await importOriginal<object>()), cloudClient: cloud }));

const m = (id: string, over: Partial<MemberEntry> = {}): MemberEntry => ({ id, name: id, memberType: 'user', status: 'online', ...over });

beforeEach(() => {
  resetAppStore();
  vi.clearAllMocks();
});

describe('member records', () => {
  it('a record named "Unknown" is a missing account; DM bots are known by nine digits', () => {
    expect(toChannelMember({ member_id: 'x1', name: 'Unknown', permission_level: 2 }).name).toBe(MISSING_ACCOUNT);
    expect(toChannelMember({ member_id: 'x1', name: 'A', permission_level: '4' }).permissionLevel).toBe(4);
    expect(toDmMember({ user_id: '123456789' }).memberType).toBe('bot');
    expect(toDmMember({ user_id: '12345678' }).memberType).toBe('user');
    expect(toDmMember({ user_id: '100002', username: 'lin' }).name).toBe('lin');
  });
});

describe('grouping', () => {
  const members = [
    m('owner', { permissionLevel: 5, name: 'Boss' }),
    m('a', { identityGroupId: 'g2', identityGroupName: '二组', identityGroupSortOrder: 2, status: 'offline' }),
    m('b', { identityGroupId: 'g1', identityGroupName: '一组', identityGroupSortOrder: 1, identityGroupColor: '#f00' }),
    m('c'),
    m('d', { identityGroupId: 'g2', identityGroupSortOrder: 2, status: 'idle' }),
    m('e', { identityGroupId: 'g2', identityGroupSortOrder: 2, status: 'busy' }),
    m('f', { status: 'invisible' }),
    m('g', { status: 'offline' }),
  ];

  it('puts the owner first, then groups by their order, then the ungrouped', () => {
    const { owner, groups } = groupMembers(members, '');
    expect(owner?.id).toBe('owner');
    expect(groups.map((g) => [g.name, g.color])).toEqual([
      ['一组', '#f00'],
      ['二组', undefined],
      [UNGROUPED, undefined],
    ]);
  });

  it('orders each group online, busy, idle, then the rest as listed', () => {
    const { groups } = groupMembers(members, '');
    expect(groups[1].members.map((x) => x.id)).toEqual(['e', 'd', 'a']);
    expect(groups[2].members.map((x) => x.id)).toEqual(['c', 'f', 'g']);
  });

  it('searches names ignoring case; the owner stays only when the name matches', () => {
    const named = [m('o', { permissionLevel: 5, name: 'Owner' }), m('x', { name: 'ABCdef' })];
    expect(groupMembers(named, 'abc').owner).toBeNull();
    expect(groupMembers(named, 'abc').groups[0].members.map((x) => x.id)).toEqual(['x']);
    expect(groupMembers(named, 'OWN').owner?.id).toBe('o');
  });
});

describe('loading', () => {
  const store = useAppStore;
  const fake = (over: Partial<MembersCloud> = {}): MembersCloud => ({
    getChannelMembers: vi.fn(async () => ({
      data: [
        { member_id: '100001', name: 'demo', member_type: 'user', permission_level: 5, avatar: '/a.png' },
        { member_id: '318402667', name: '潮汐', member_type: 'bot' },
        { member_id: 'gone01', name: 'Unknown' },
      ],
    })),
    getDmChannelMembers: vi.fn(async () => [{ user_id: '100002', name: '小林' }, { user_id: '318402667' }]),
    batchGetOnlineStatus: vi.fn(async () => ({ '100001': 'busy', '100002': 'online' })),
    ...over,
  });

  beforeEach(() => useAppStore.setState({ currentChannelId: 'ch1', botOnlineStatuses: { '318402667': 'online' } }));

  it('takes users from the presence answer and bots from the relay; a missing account is offline', async () => {
    const c = fake();
    await loadChannelMembers(c, store, 'ch1');
    expect(c.batchGetOnlineStatus).toHaveBeenCalledWith(['100001', 'gone01'], []);
    expect(store.getState().members.map((x) => [x.id, x.status])).toEqual([
      ['100001', 'busy'],
      ['318402667', 'online'],
      ['gone01', 'offline'],
    ]);
    expect(store.getState().memberAvatars.ch1).toEqual({ '100001': '/a.png' });
  });

  it('keeps everyone online when the presence request fails, and the old list when the members do', async () => {
    await loadChannelMembers(fake({ batchGetOnlineStatus: vi.fn(async () => Promise.reject(new Error('x'))) }), store, 'ch1');
    expect(store.getState().members.map((x) => x.status)).toEqual(['online', 'online', 'offline']);
    await loadChannelMembers(fake({ getChannelMembers: vi.fn(async () => Promise.reject(new Error('x'))) }), store, 'ch1');
    expect(store.getState().members).toHaveLength(3);
  });

  it('does not put a late answer for a conversation the user has left in place', async () => {
    useAppStore.setState({ currentChannelId: 'ch2', members: [m('keep')] });
    await loadChannelMembers(fake(), store, 'ch1');
    expect(store.getState().members.map((x) => x.id)).toEqual(['keep']);
  });

  it('a direct message: users offline unless present, bots from the relay', async () => {
    useAppStore.setState({ currentChannelId: 'dm99', botOnlineStatuses: {} });
    await loadDmMembers(fake({ batchGetOnlineStatus: vi.fn(async () => ({})) }), store, 'dm99');
    expect(store.getState().members.map((x) => [x.id, x.memberType, x.status])).toEqual([
      ['100002', 'user', 'offline'],
      ['318402667', 'bot', 'offline'],
    ]);
  });
});

describe('MemberList', () => {
  beforeEach(() => {
    useAppStore.setState({ currentChannelId: 'ch1', currentServerId: 's1', dmMode: false, serverUser: { id: '100001', username: 'demo' } });
    cloud.getChannelMembers.mockResolvedValue([
      { member_id: '100001', name: 'demo', permission_level: 5 },
      { member_id: '100002', name: '小林', permission_level: 4, identity_group_id: 'ig', identity_group_name: '核心成员', identity_group_color: '#5865F2', identity_group_sort_order: 0 },
      { member_id: 'gone01', name: 'Unknown' },
    ]);
    cloud.batchGetOnlineStatus.mockResolvedValue({ '100001': 'online', '100002': 'online' });
  });

  it('shows the owner and the groups; a click mentions, a missing account does not', async () => {
    const heard = vi.fn();
    window.addEventListener('insert-mention', heard);
    render(<MemberList />);
    await screen.findByTestId('member-100002');
    expect(screen.getByTestId('member-list').textContent).toMatch(/demo.*核心成员.*小林.*— 未分组 —.*gone01/);
    fireEvent.click(screen.getByTestId('member-100002'));
    expect((heard.mock.calls[0][0] as CustomEvent).detail).toEqual({ name: '小林', id: '100002' });
    fireEvent.click(screen.getByTestId('member-gone01'));
    expect(heard).toHaveBeenCalledTimes(1);
    window.removeEventListener('insert-mention', heard);
  });

  it('reloads when the member version rises, also while hidden', async () => {
    render(<MemberList />);
    await waitFor(() => expect(cloud.getChannelMembers).toHaveBeenCalledTimes(1));
    act(() => useAppStore.setState({ memberSidebarOpen: false }));
    expect(screen.queryByTestId('member-list')).toBeNull();
    act(() => useAppStore.getState().refreshMembers());
    await waitFor(() => expect(cloud.getChannelMembers).toHaveBeenCalledTimes(2));
  });

  it('in a one-to-one direct message shows the other party', async () => {
    useAppStore.setState({
      dmMode: true,
      currentChannelId: 'dm99',
      dmChannels: [{ id: 'dm99', friendId: '318402667', friendName: '潮汐', unreadCount: 0, member_count: 2 }],
    });
    cloud.getDmChannelMembers.mockResolvedValue([
      { user_id: '100001', name: 'demo' },
      { user_id: '318402667', name: '潮汐', member_type: 'bot', device_name: '演示电脑' },
    ]);
    cloud.batchGetOnlineStatus.mockResolvedValue({});
    render(<MemberList />);
    await waitFor(() => expect(screen.getByTestId('member-list').textContent).toContain('所在电脑'));
    expect(screen.getByTestId('member-list').textContent).toMatch(/资料卡.*潮汐.*机器人.*离线.*用户 ID318402667.*AI 机器人.*演示电脑/);
  });
});
