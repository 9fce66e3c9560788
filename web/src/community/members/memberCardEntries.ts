// The member card's entries and their gates, from the signed-in user's level (read from the role of
// the current community), the member's level, and whether the member is the user or a bot.
import {
  canActOnMember,
  canManageLowerMember,
  canRemoveFromCommunity,
  canSetIdentityGroup,
  levelFromRole,
  levelsBelow,
  type PermissionLevel,
} from '../levels';
import type { Community } from '../../store';

export type MemberCardAction =
  | 'profile'
  | 'copyId'
  | 'changePermission'
  | 'changeIdentityGroup'
  | 'removeChannel'
  | 'removeCommunity'
  | 'mute';

export type MemberCardIcon = 'user' | 'copy' | 'shield' | 'tags' | 'userX' | 'logOut' | 'mute';

export interface MemberCardEntry {
  action: MemberCardAction;
  label: string;
  icon: MemberCardIcon;
  danger: boolean;
  /** The entry needs a right the user may lack. */
  needsRight: boolean;
  /** The user has that right (always true for the entries that need none). */
  allowed: boolean;
  /** Greyed and inert (oneself, or a bot's level). */
  disabled: boolean;
  /** A divider stands above this entry. */
  dividerAbove: boolean;
}

export interface CardParties {
  own: PermissionLevel;
  target: PermissionLevel;
  isSelf: boolean;
  isBot: boolean;
}

/** The user's level as the card reads it: the role of the current community only ("none" → Member). */
export function cardOwnLevel(servers: readonly Community[], currentServerId: string | null): PermissionLevel {
  const community = servers.find((c) => c.id === currentServerId);
  return levelFromRole(community?.role ?? 'none');
}

/**
 * The seven entries. Beyond the plain gates (change: oneself or a lower member; remove: oneself or an
 * admin above), the identity group and the removal from the community go by what the cloud accepts,
 * so an entry the cloud would refuse shows "权限不足" and is never sent.
 */
export function memberCardEntries({ own, target, isSelf, isBot }: CardParties): MemberCardEntry[] {
  const mayChange = canActOnMember(own, target, isSelf);
  const mayRemove = isSelf || canManageLowerMember(own, target);
  const mayRegroup = canSetIdentityGroup(own, target, isSelf);
  const mayRemoveFromCommunity = isSelf || canRemoveFromCommunity(own, target);
  const entry = (
    action: MemberCardAction,
    label: string,
    icon: MemberCardIcon,
    gate: boolean | null,
    disabled = false,
    danger = false,
  ): MemberCardEntry => ({
    action,
    label,
    icon,
    danger,
    needsRight: gate !== null,
    allowed: gate ?? true,
    disabled,
    dividerAbove: action === 'removeChannel',
  });
  return [
    entry('profile', '成员资料', 'user', null),
    entry('copyId', '复制成员ID', 'copy', null),
    entry('changePermission', '更改权限', 'shield', mayChange, isSelf || isBot),
    entry('changeIdentityGroup', '更改身份组', 'tags', mayRegroup),
    entry('removeChannel', '移出频道', 'userX', mayRemove, isSelf, true),
    entry('removeCommunity', '移出社团', 'logOut', mayRemoveFromCommunity, isSelf, true),
    entry('mute', '禁言', 'mute', mayRemove, false, true),
  ];
}

/** The levels a picker offers: below the user's own, highest first, never the member's present one. */
export function assignableLevels(own: number, current: number): PermissionLevel[] {
  return levelsBelow(own)
    .filter((l) => l !== current)
    .reverse();
}
