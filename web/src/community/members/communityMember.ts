// A community member as the community member list answers it, and what the settings read of it.
import { asPermissionLevel, DEFAULT_BOT_PERMISSION_LEVEL, levelFromRole, type PermissionLevel } from '../levels';

export interface CommunityMember {
  user_id: string;
  username?: string;
  name?: string;
  role?: string;
  user_type?: string;
  online_status?: string;
  avatar?: string;
  permission_level?: number;
  identity_group_id?: string | number | null;
  identity_group_color?: string | null;
  joined_at?: string;
}

export const isBotMember = (m: Pick<CommunityMember, 'user_type' | 'role'>): boolean =>
  m.user_type === 'bot' || m.role === 'bot';

export const memberDisplayName = (m: Pick<CommunityMember, 'username' | 'name'>): string => m.username || m.name || '未知';

/** The member's level: its own, else a bot's default, else by role (owner 5, admin 4, others 2). */
export function communityMemberLevel(m: CommunityMember): PermissionLevel {
  const own = asPermissionLevel(m.permission_level);
  if (own) return own;
  if (isBotMember(m)) return DEFAULT_BOT_PERMISSION_LEVEL;
  return levelFromRole(m.role);
}

export function toCommunityMember(record: Record<string, unknown>): CommunityMember {
  const text = (v: unknown) => (v === undefined || v === null ? undefined : String(v));
  return {
    ...(record as Partial<CommunityMember>),
    user_id: text(record.user_id) ?? text(record.member_id) ?? '',
    permission_level: asPermissionLevel(record.permission_level),
  };
}
