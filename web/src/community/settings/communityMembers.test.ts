import { describe, expect, it } from 'vitest';
import type { CommunityMember } from '../members/communityMember';
import { joinableChannels, isEmptyJoinable } from '../members/joinableChannels';
import { memberBadge, memberCounts, membersLoadError, shownMembers } from './communityMembers';

const m = (user_id: string, role: string, online_status?: string, extra: Partial<CommunityMember> = {}): CommunityMember => ({
  user_id,
  username: user_id,
  role,
  online_status,
  ...extra,
});

describe('the community member list', () => {
  it('counts users online, users otherwise present, bots and everyone', () => {
    const list = [
      m('a', 'member', 'online'),
      m('b', 'member', 'busy'),
      m('c', 'member', 'offline'),
      m('d', 'member'),
      m('e', 'bot', 'online', { user_type: 'bot' }),
      m('f', 'bot'),
    ];
    expect(memberCounts(list)).toEqual({ online: 1, offline: 2, bots: 2, total: 6 });
  });

  it('orders by role, then presence, keeping the cloud order on ties', () => {
    const list = [
      m('bot', 'bot', 'online'),
      m('admin-off', 'admin', 'offline'),
      m('member', 'member', 'online'),
      m('admin-busy', 'admin', 'busy'),
      m('owner', 'owner', 'offline'),
      m('admin-on', 'admin', 'online'),
      m('guest', 'guest', 'online'),
      m('admin-on-2', 'admin', 'online'),
    ];
    expect(shownMembers(list, '').map((x) => x.user_id)).toEqual([
      'owner',
      'admin-on',
      'admin-on-2',
      'admin-busy',
      'admin-off',
      'member',
      'bot',
      'guest',
    ]);
  });

  it('finds a member by display name or id, whatever the case', () => {
    const list = [m('100002', 'member', 'online', { username: 'lin' }), m('ABC123', 'member'), m('x', 'member', undefined, { username: '', name: 'Other' })];
    expect(shownMembers(list, 'LIN').map((x) => x.user_id)).toEqual(['100002']);
    expect(shownMembers(list, 'abc').map((x) => x.user_id)).toEqual(['ABC123']);
    expect(shownMembers(list, 'oth').map((x) => x.user_id)).toEqual(['x']);
  });

  it.each([
    [{ permission_level: 3 }, '🛡️', '频道管理员'],
    [{ role: 'owner' }, '👑', '团主'],
    [{ role: 'admin' }, '🎖️', '社团管理员'],
    [{ role: 'bot' }, '👤', '普通成员'],
  ])('badge of %j', (extra, icon, label) => {
    expect(memberBadge({ user_id: 'x', role: 'member', ...extra })).toEqual({ icon: icon.normalize(), label });
  });

  it('no badge for a plain member without a level', () => {
    expect(memberBadge(m('x', 'member'))).toBeNull();
  });

  it.each([
    [undefined, '加载成员失败'],
    ['', '加载成员失败'],
    ['HTTP 500', 'HTTP 500'],
    ['pq: Database error near joined_at', expect.stringContaining('community_members 表的 joined_at 列')],
  ])('a load failure %j reads %s', (message, shown) => {
    expect(membersLoadError(message)).toEqual(shown);
  });
});

describe('the channels a member may join', () => {
  it('lists loose channels first, categories with channels, nothing typeless', () => {
    const j = joinableChannels([
      { id: 'cat', name: '', type: 'category', channels: [{ id: 'a', name: 'A' }] },
      { id: 'empty', name: '空', channels: [] },
      { id: 'b', name: 'B', type: 'GROUP' },
      { id: 'c', name: 'C', channel_type: 'group' },
      { id: 'd', name: 'D' },
      { id: 'e', name: 'E', type: 'category' },
    ]);
    expect(j.loose.map((c) => c.id)).toEqual(['b', 'c']);
    expect(j.categories).toEqual([{ id: 'cat', name: '未命名分类', channels: [{ id: 'a', name: 'A' }] }]);
  });

  it('empty categories and typeless channels leave nothing to join', () => {
    expect(isEmptyJoinable(joinableChannels([{ id: 'x', name: 'x', channels: [] }, { id: 'y', name: 'y' }]))).toBe(true);
  });
});
