// The member section's view of the community's members: counters, search, order and the level badge
// of a row. Pure functions over the cloud's member records.
import { PERMISSION_LEVEL_ICONS, PERMISSION_LEVEL_LABELS, asPermissionLevel } from '../levels';
import { isBotMember, memberDisplayName, type CommunityMember } from '../members/communityMember';

export interface MemberCounts {
  online: number;
  offline: number;
  bots: number;
  total: number;
}

/** Users online; users with another status (busy included); bots; everyone. Users without a status count in neither. */
export function memberCounts(members: readonly CommunityMember[]): MemberCounts {
  let online = 0;
  let offline = 0;
  let bots = 0;
  for (const m of members) {
    if (isBotMember(m)) bots += 1;
    else if (m.online_status === 'online') online += 1;
    else if (m.online_status) offline += 1;
  }
  return { online, offline, bots, total: members.length };
}

const ROLE_RANK: Record<string, number> = { owner: 0, admin: 1, member: 2, bot: 3 };
const STATUS_RANK: Record<string, number> = { online: 0, busy: 1, offline: 2 };

/** By role, then presence; ties keep the cloud's order. */
export function orderedMembers(members: readonly CommunityMember[]): CommunityMember[] {
  return members
    .map((m, i) => ({ m, i }))
    .sort(
      (a, b) =>
        (ROLE_RANK[a.m.role ?? ''] ?? 4) - (ROLE_RANK[b.m.role ?? ''] ?? 4) ||
        (STATUS_RANK[a.m.online_status ?? ''] ?? 3) - (STATUS_RANK[b.m.online_status ?? ''] ?? 3) ||
        a.i - b.i,
    )
    .map(({ m }) => m);
}

/** Those of `members` matching the search (display name or id, any case), in their order. */
export function matchingMembers(members: readonly CommunityMember[], search: string): readonly CommunityMember[] {
  const needle = search.toLowerCase();
  if (!needle) return members;
  return members.filter((m) => memberDisplayName(m).toLowerCase().includes(needle) || m.user_id.toLowerCase().includes(needle));
}

/** Matching the search, in order (`orderedMembers`). */
export const shownMembers = (members: readonly CommunityMember[], search: string): readonly CommunityMember[] =>
  matchingMembers(orderedMembers(members), search);

/** The badge beside a member's name: by level when known, else by role; none for a plain member. */
export function memberBadge(m: CommunityMember): { icon: string; label: string } | null {
  const level = asPermissionLevel(m.permission_level);
  if (level) return { icon: PERMISSION_LEVEL_ICONS[level], label: PERMISSION_LEVEL_LABELS[level] };
  if (m.role === 'owner') return { icon: PERMISSION_LEVEL_ICONS[5], label: PERMISSION_LEVEL_LABELS[5] };
  if (m.role === 'admin') return { icon: PERMISSION_LEVEL_ICONS[4], label: PERMISSION_LEVEL_LABELS[4] };
  if (isBotMember(m)) return { icon: PERMISSION_LEVEL_ICONS[2], label: PERMISSION_LEVEL_LABELS[2] };
  return null;
}

const DATABASE_HINT =
  '服务端数据库异常，请联系后端开发者检查 community_members 表的 joined_at 列以及 user_bot 表的 online_status 列是否存在';

/** What the member list shows when it could not be loaded. */
export const membersLoadError = (message: string | undefined): string =>
  message === undefined || message === '' ? '加载成员失败' : message.includes('Database error') ? DATABASE_HINT : message;

// One formatter for every row: making one per call costs more than the rest of a row.
const MONTH_DAY = new Intl.DateTimeFormat('zh-CN', { month: 'long', day: 'numeric' });

/** The join date as month and day. */
export function joinDate(joinedAt: string | undefined): string {
  if (!joinedAt) return '';
  const d = new Date(joinedAt);
  return Number.isNaN(d.getTime()) ? '' : MONTH_DAY.format(d);
}
