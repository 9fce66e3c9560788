import { describe, expect, it } from 'vitest';
import { communitySettingsGates, channelSettingsGates, memberMenuGates } from '../adminGates';
import type { Community } from '../../store';
import { assignableLevels, cardOwnLevel, memberCardEntries, type CardParties } from './memberCardEntries';

// Each entry's state in the card's order: a = active, d = disabled, x = "权限不足".
const states = (parties: CardParties) =>
  memberCardEntries(parties)
    .map((e) => (e.disabled ? 'd' : e.needsRight && !e.allowed ? 'x' : 'a'))
    .join('');

describe('the member card by level', () => {
  it('lists the seven entries in order, a divider above the removals', () => {
    const entries = memberCardEntries({ own: 5, target: 2, isSelf: false, isBot: false });
    expect(entries.map((e) => e.label)).toEqual(['成员资料', '复制成员ID', '更改权限', '更改身份组', '移出频道', '移出社团', '禁言']);
    expect(entries.filter((e) => e.dividerAbove).map((e) => e.action)).toEqual(['removeChannel']);
    expect(entries.filter((e) => e.danger).map((e) => e.action)).toEqual(['removeChannel', 'removeCommunity', 'mute']);
  });

  //           own target self   bot    profile copy perm group chan comm mute
  it.each([
    ['owner over a plain member', 5, 2, false, false, 'aaaaaaa'],
    ['community admin over an observer', 4, 1, false, false, 'aaaaaaa'],
    ['community admin over the owner', 4, 5, false, false, 'aaxxxxx'],
    ['community admin over a community admin', 4, 4, false, false, 'aaxxxxx'],
    ['channel admin over a plain member: not from the community', 3, 2, false, false, 'aaaaaxa'],
    ['plain member over an observer: a level, but no group or removal', 2, 1, false, false, 'aaaxxxx'],
    ['plain member over a plain member', 2, 2, false, false, 'aaxxxxx'],
    ['oneself as a plain member', 2, 2, true, false, 'aadadda'],
    ['oneself as the owner', 5, 5, true, false, 'aadadda'],
    ['the owner over a bot', 5, 2, false, true, 'aadaaaa'],
    ['a plain member over a bot', 2, 2, false, true, 'aadxxxx'],
  ])('%s', (_what, own, target, isSelf, isBot, expected) => {
    expect(states({ own: own as 5, target: target as 2, isSelf, isBot })).toBe(expected);
  });

  it('reads the own level from the current community’s role only', () => {
    const servers = [{ id: 'c', role: 'admin', permission_level: 3 } as Community];
    expect(cardOwnLevel(servers, 'c')).toBe(4);
    expect(cardOwnLevel(servers, 'other')).toBe(2);
  });

  it.each([
    [5, 4, [3, 2, 1]],
    [5, 2, [4, 3, 1]],
    [4, 1, [3, 2]],
    [2, 1, []],
    [1, 1, []],
  ])('the level picker of level %i for level %i offers %j', (own, current, levels) => {
    expect(assignableLevels(own, current)).toEqual(levels);
  });
});

const community = (role: string, level?: number) => ({ id: 'c', name: 'c', icon: '', owner_id: 'o', role, permission_level: level, channels: [] }) as unknown as Community;

describe('the community settings by level', () => {
  it.each([
    ['owner', 5, { isOwner: true, canEditProfile: true, canManageGroups: true, operator: 5 }],
    ['admin', 4, { isOwner: false, canEditProfile: true, canManageGroups: true, operator: 4 }],
    ['member', 3, { isOwner: false, canEditProfile: false, canManageGroups: false, operator: 2 }],
    ['member', 2, { isOwner: false, canEditProfile: false, canManageGroups: false, operator: 2 }],
    ['member', 1, { isOwner: false, canEditProfile: false, canManageGroups: false, operator: 2 }],
  ])('role %s at level %i', (role, level, gates) => {
    expect(communitySettingsGates(community(role, level))).toEqual(gates);
  });

  it('without a community record nothing is offered', () => {
    expect(communitySettingsGates(null)).toEqual({ isOwner: false, canEditProfile: false, canManageGroups: false, operator: 2 });
  });

  const member = (role: string, extra: object = {}) => ({ user_id: 'm', role, ...extra });
  it.each([
    ['owner, a plain member', 5, member('member'), false, { joinChannels: true, changeIdentityGroup: true, changePermission: true, remove: true }],
    ['owner, the owner row (own)', 5, member('owner'), true, { joinChannels: true, changeIdentityGroup: true, changePermission: false, remove: false }],
    ['admin, another admin', 4, member('admin'), false, { joinChannels: true, changeIdentityGroup: false, changePermission: false, remove: false }],
    ['admin, a bot', 4, member('bot', { user_type: 'bot' }), false, { joinChannels: true, changeIdentityGroup: true, changePermission: false, remove: true }],
    ['plain member, an observer', 2, member('member', { permission_level: 1 }), false, { joinChannels: false, changeIdentityGroup: false, changePermission: false, remove: false }],
    ['plain member, themself', 2, member('member'), true, { joinChannels: false, changeIdentityGroup: true, changePermission: false, remove: false }],
  ])('the member menu of %s', (_what, operator, m, isSelf, gates) => {
    expect(memberMenuGates(operator as 2, m, isSelf)).toEqual(gates);
  });
});

describe('the channel settings by level', () => {
  it.each([
    ['owner', 5, { isOwner: true, canEdit: true }],
    ['admin', 4, { isOwner: false, canEdit: true }],
    ['member', 3, { isOwner: false, canEdit: true }],
    ['member', 2, { isOwner: false, canEdit: false }],
    ['member', 1, { isOwner: false, canEdit: false }],
  ])('role %s at level %i', (role, level, gates) => {
    expect(channelSettingsGates(community(role, level))).toEqual(gates);
  });
});
