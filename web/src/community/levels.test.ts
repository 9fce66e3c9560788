import { describe, expect, it } from 'vitest';
import type { Community } from '../store';
import {
  canActOnMember,
  canManageLowerMember,
  canManageStructure,
  canSendMessages,
  communityLevel,
  isAdminLevel,
  isOwnerLevel,
  levelFromRole,
  levelsBelow,
  memberLevel,
  PERMISSION_LEVEL_ICONS,
  PERMISSION_LEVEL_LABELS,
  ROLE_DESCRIPTIONS,
} from './levels';

const community = (over: Partial<Community>): Community => ({
  id: 'c',
  name: 'c',
  icon: '',
  owner_id: 'x',
  role: 'member',
  permission_level: 2,
  channels: [],
  ...over,
});

describe('permission predicates', () => {
  it.each([
    [4, 4, false, false],
    [2, 5, true, true],
    [5, 4, false, true],
    [3, 3, true, true],
  ])('canActOnMember(%i, %i, self %s) is %s', (own, target, self, expected) => {
    expect(canActOnMember(own, target, self)).toBe(expected);
  });

  it.each([
    [2, 1, false],
    [3, 2, true],
    [5, 5, false],
    [4, 3, true],
    [3, 3, false],
  ])('canManageLowerMember(%i, %i) is %s', (own, target, expected) => {
    expect(canManageLowerMember(own, target)).toBe(expected);
  });

  it('levelsBelow lists the strictly lower levels, ascending', () => {
    expect(levelsBelow(1)).toEqual([]);
    expect(levelsBelow(5)).toEqual([1, 2, 3, 4]);
    expect(levelsBelow(3)).toEqual([1, 2]);
  });

  it('gates split where the levels say', () => {
    expect([1, 2, 3, 4, 5].map(canManageStructure)).toEqual([false, false, false, true, true]);
    expect([1, 2, 3, 4, 5].map(isAdminLevel)).toEqual([false, false, true, true, true]);
    expect([1, 2, 3, 4, 5].map(canSendMessages)).toEqual([false, true, true, true, true]);
    expect([1, 2, 3, 4, 5].map(isOwnerLevel)).toEqual([false, false, false, false, true]);
  });

  it.each([
    ['owner', 5],
    ['admin', 4],
    ['member', 2],
    ['bot', 2],
    ['none', 2],
    ['', 2],
    [undefined, 2],
  ])('levelFromRole(%s) is %i', (role, level) => {
    expect(levelFromRole(role)).toBe(level);
  });
});

describe('where a level comes from', () => {
  it('the sidebar reads the community level, then the owner role, else Member', () => {
    // Level 3 with role "member" counts as 3 here (a member card, reading the role, says 2).
    expect(communityLevel(community({ permission_level: 3, role: 'member' }))).toBe(3);
    expect(levelFromRole('member')).toBe(2);
    expect(communityLevel(community({ permission_level: undefined as unknown as number, role: 'owner' }))).toBe(5);
    expect(communityLevel(community({ permission_level: NaN, role: 'admin' }))).toBe(2);
    expect(communityLevel(null)).toBe(2);
  });

  it('a member without a level counts as Member, a bot too', () => {
    expect(memberLevel({ memberType: 'bot' })).toBe(2);
    expect(memberLevel({ memberType: 'user' })).toBe(2);
    expect(memberLevel({ memberType: 'user', permissionLevel: 4 })).toBe(4);
  });

  it('every level has its label, icon and description, Owner first', () => {
    expect(ROLE_DESCRIPTIONS.map((r) => r.level)).toEqual([5, 4, 3, 2, 1]);
    for (const r of ROLE_DESCRIPTIONS) expect(r.name).toBe(PERMISSION_LEVEL_LABELS[r.level]);
    expect(PERMISSION_LEVEL_ICONS[5]).toBe('👑');
    expect(PERMISSION_LEVEL_ICONS[1]).toBe('👁️');
  });
});
