// Community permission levels: names, icons, explanations, and the predicates the screens use to
// decide which member and structure actions they offer. The cloud is the authority; these only
// decide what is shown, greyed out or refused before a call.
import type { Community } from '../store';

export const PermissionLevel = {
  Observer: 1,
  Member: 2,
  ChannelAdmin: 3,
  GuildAdmin: 4,
  Owner: 5,
} as const;

export type PermissionLevel = (typeof PermissionLevel)[keyof typeof PermissionLevel];

export const PERMISSION_LEVEL_LABELS: Record<PermissionLevel, string> = {
  1: '观察员',
  2: '普通成员',
  3: '频道管理员',
  4: '社团管理员',
  5: '团主',
};

export const PERMISSION_LEVEL_ICONS: Record<PermissionLevel, string> = {
  1: '\u{1F441}\u{FE0F}',
  2: '\u{1F464}',
  3: '\u{1F6E1}\u{FE0F}',
  4: '\u{1F396}\u{FE0F}',
  5: '\u{1F451}',
};

/** The level a bot member has when its record names none. */
export const DEFAULT_BOT_PERMISSION_LEVEL: PermissionLevel = PermissionLevel.Member;

export interface RoleDescription {
  level: PermissionLevel;
  name: string;
  description: string;
}

export const ROLE_DESCRIPTIONS: readonly RoleDescription[] = [
  { level: 5, name: '团主', description: '全部权限，包括解散社团、转让社团' },
  { level: 4, name: '社团管理员', description: '除解散、转让社团外的其他全部权限' },
  { level: 3, name: '频道管理员', description: '不能添加和删除频道及分类，但可以管理自己所在频道的成员及信息' },
  { level: 2, name: '普通成员', description: '没有管理权限，但能收发信息' },
  { level: 1, name: '观察员', description: '只能看，不能发消息' },
];

export const PERMISSION_LEVEL_DETAILS: Record<PermissionLevel, readonly string[]> = {
  5: [
    '社团唯一最高权限者，必须是用户账户',
    '可解散社团（不可逆，所有数据永久删除）',
    '可转让社团给其他成员（转让后降为社团管理员）',
    '默认加入所有频道，不可退出任何频道',
    '可管理所有成员，包括其他社团管理员',
    '可增删分类和频道',
  ],
  4: [
    '除解散和转让外，拥有全部管理权限',
    '默认加入所有频道，但可退出',
    '可管理权限低于自己的成员',
    '可增删分类和频道',
    '可删除任何人的消息',
    '可将成员权限设置为低于自己的级别',
  ],
  3: [
    '可管理自己所在频道的成员',
    '不可增删频道及分类',
    '可删除权限低于自己的成员的消息',
    '可将成员权限设置为低于自己的级别（仅限 2、1）',
    '无法管理社团管理员和团主',
  ],
  2: ['可在有权限的频道收发消息', '无任何管理权限', '添加好友和机器人进社团需经管理员同意', '机器人权限固定为此级别，不可更改'],
  1: ['仅可查看频道消息，不可发送', '无任何管理权限', '（占位功能，暂不限制发送）'],
};

const ALL_LEVELS: readonly PermissionLevel[] = [1, 2, 3, 4, 5];

/** A member may always act on themself; on another only from a strictly higher level. */
export const canActOnMember = (own: number, target: number, isSelf: boolean): boolean => isSelf || own > target;

/** The levels strictly below `level`, ascending. */
export const levelsBelow = (level: number): PermissionLevel[] => ALL_LEVELS.filter((l) => l < level);

export const isOwnerLevel = (level: number): boolean => level === PermissionLevel.Owner;

/** Categories and channels may be added, renamed, moved and deleted (GuildAdmin and Owner). */
export const canManageStructure = (level: number): boolean => level > PermissionLevel.ChannelAdmin;

/** ChannelAdmin and above. */
export const isAdminLevel = (level: number): boolean => level > PermissionLevel.Member;

export const canSendMessages = (level: number): boolean => level >= PermissionLevel.Member;

/** Removal and muting: an admin, strictly above the target. */
export const canManageLowerMember = (own: number, target: number): boolean => isAdminLevel(own) && own > target;

/**
 * Giving a member an identity group: oneself at any level; another only as an admin strictly above
 * them (the cloud refuses a plain member's change of someone else's group).
 */
export const canSetIdentityGroup = (own: number, target: number, isSelf: boolean): boolean =>
  isSelf || canManageLowerMember(own, target);

/** Removing another member from the community: a community admin or the owner, strictly above them. */
export const canRemoveFromCommunity = (own: number, target: number): boolean => canManageStructure(own) && own > target;

export function levelFromRole(role: string | null | undefined): PermissionLevel {
  if (role === 'owner') return PermissionLevel.Owner;
  if (role === 'admin') return PermissionLevel.GuildAdmin;
  return PermissionLevel.Member;
}

/** A level of the cloud's records, when it is one of the five. */
export function asPermissionLevel(value: unknown): PermissionLevel | undefined {
  const n = Number(value);
  return value !== null && value !== undefined && value !== '' && ALL_LEVELS.includes(n as PermissionLevel)
    ? (n as PermissionLevel)
    : undefined;
}

/**
 * The signed-in user's level in a community as the sidebar reads it: its `permission_level`, else
 * Owner for the role "owner", else Member; Member when no community is selected.
 */
export function communityLevel(community: Community | null | undefined): PermissionLevel {
  if (!community) return PermissionLevel.Member;
  return (
    asPermissionLevel(community.permission_level) ??
    (community.role === 'owner' ? PermissionLevel.Owner : PermissionLevel.Member)
  );
}

/** The level a member card compares against: the member's own, else Member (bots too). */
export function memberLevel(member: { permissionLevel?: number; memberType?: string }): PermissionLevel {
  return (
    asPermissionLevel(member.permissionLevel) ??
    (member.memberType === 'bot' ? DEFAULT_BOT_PERMISSION_LEVEL : PermissionLevel.Member)
  );
}
