import { describe, expect, it } from 'vitest';
import type { MemberEntry } from '../../store';
import { channelMemberCounts, channelMemberLineKey, channelMemberLines, channelMemberRows, groupChannelMembers, toSettingsMember } from './channelMembers';

const e = (id: string, extra: Partial<MemberEntry> = {}): MemberEntry => ({ id, name: id, memberType: 'user', status: 'offline', ...extra });

describe('channel member records', () => {
  it.each([
    [{ member_id: 'a', name: 'Unknown', username: 'alice' }, 'alice'],
    [{ member_id: 'a', name: 'Unknown' }, '未知'],
    [{ user_id: 'a', name: '小林', username: 'lin' }, '小林'],
  ])('%j is named %s', (row, name) => {
    expect(toSettingsMember(row).name).toBe(name);
  });

  it('takes the id, type, status and group of a record', () => {
    expect(toSettingsMember({ user_id: 'b', user_type: 'bot', permission_level: '2', identity_group_sort_order: '3' })).toMatchObject({
      id: 'b',
      memberType: 'bot',
      status: 'offline',
      permissionLevel: 2,
      identityGroupSortOrder: 3,
    });
  });

  it.each([
    [[{ member_id: 'a' }], 1],
    [{ data: [{ member_id: 'a' }, { member_id: 'b' }] }, 2],
    [{ data: 'x' }, 0],
    [null, 0],
  ])('rows of %j: %i', (data, n) => {
    expect(channelMemberRows(data)).toHaveLength(n);
  });
});

describe('grouping the channel members', () => {
  it('owners first, then groups by order (none last), then "未分组"; busy between online and offline', () => {
    const members = [
      e('none-order', { identityGroupId: 'g3', identityGroupName: '无序' }),
      e('two', { identityGroupId: 'g2', identityGroupName: '二', identityGroupSortOrder: 2 }),
      e('loose-off'),
      e('owner', { permissionLevel: 5 }),
      e('one', { identityGroupId: 'g1', identityGroupName: '一', identityGroupColor: '#EF4444', identityGroupSortOrder: 1 }),
      e('loose-busy', { status: 'busy' }),
      e('loose-on', { status: 'online' }),
    ];
    const { owners, groups } = groupChannelMembers(members, '');
    expect(owners.map((m) => m.id)).toEqual(['owner']);
    expect(groups.map((g) => [g.name, g.color])).toEqual([
      ['一', '#EF4444'],
      ['二', '#72767D'],
      ['无序', '#72767D'],
      ['未分组', '#72767D'],
    ]);
    expect(groups[3].members.map((m) => m.id)).toEqual(['loose-on', 'loose-busy', 'loose-off']);
    expect(channelMemberCounts(members)).toEqual({ online: 1, offline: 6, total: 7 });
    // As the list's lines: the owner, then each heading over its members; every key distinct, the
    // ungrouped heading's (an empty group key) included.
    const lines = channelMemberLines({ owners, groups });
    expect(lines.map((l) => (l.kind === 'member' ? l.member.id : `# ${l.name}`))).toEqual([
      'owner', '# 一', 'one', '# 二', 'two', '# 无序', 'none-order', '# 未分组', 'loose-on', 'loose-busy', 'loose-off',
    ]);
    expect(new Set(lines.map(channelMemberLineKey)).size).toBe(lines.length);
  });

  it('searches names without regard to case', () => {
    const { owners, groups } = groupChannelMembers([e('a', { name: 'Alice' }), e('b', { name: 'Bob' })], 'ALI');
    expect([...owners, ...groups.flatMap((g) => g.members)].map((m) => m.id)).toEqual(['a']);
  });
});
