// The cloud's member records as the chat view keeps them (`MemberEntry`), and their presence.
import { isBotId } from '../../cloud';
import { asPermissionLevel } from '../../community';
import { textOf as text } from '../../shared';
import type { MemberEntry } from '../../store';

export const MISSING_ACCOUNT = '账号不存在';

type Row = Record<string, unknown>;

const optional = (v: unknown): string | undefined => (v === null || v === undefined || v === '' ? undefined : String(v));

/** A member of a community channel or group chat. */
export function toChannelMember(r: Row): MemberEntry {
  const name = text(r.name);
  const order = r.identity_group_sort_order;
  return {
    id: text(r.member_id),
    name: name && name !== 'Unknown' ? name : MISSING_ACCOUNT,
    memberType: text(r.member_type) || 'user',
    status: 'online',
    avatar: optional(r.avatar),
    permissionLevel: asPermissionLevel(r.permission_level),
    identityGroupId: (r.identity_group_id ?? undefined) as string | number | undefined,
    identityGroupName: optional(r.identity_group_name),
    identityGroupColor: optional(r.identity_group_color),
    identityGroupSortOrder: order === null || order === undefined || order === '' ? undefined : Number(order),
  };
}

/** A member of a direct message. */
export function toDmMember(r: Row): MemberEntry {
  const id = text(r.user_id);
  const type = text(r.member_type);
  return {
    id,
    name: text(r.name) || text(r.username) || '未知用户',
    memberType: type === 'bot' || isBotId(id) ? 'bot' : type || 'user',
    status: 'offline',
    avatar: optional(r.avatar),
    deviceName: optional(r.device_name),
  };
}

export const isBot = (m: Pick<MemberEntry, 'memberType'>): boolean => m.memberType === 'bot';

/**
 * Statuses: users from the cloud's presence answer (else "offline"), bots from the relay's bot
 * presence (else "offline").
 */
export function withPresence(
  members: readonly MemberEntry[],
  userStatuses: Record<string, string> | null,
  botStatuses: Record<string, string>,
): MemberEntry[] {
  return members.map((m) => {
    if (isBot(m)) return { ...m, status: botStatuses[m.id] ?? 'offline' };
    if (userStatuses === null) return m;
    return { ...m, status: userStatuses[m.id] ?? 'offline' };
  });
}
