// The channel settings' member tab: the cloud's channel member records as member entries, their
// counters, and their grouping (owners, then each identity group in its order, then "未分组").
import { isRecord, listOf } from '../../cloud';
import { textOf } from '../../shared';
import type { MemberEntry } from '../../store';
import { asPermissionLevel } from '../levels';

type Row = Record<string, unknown>;

const optional = (v: unknown): string | undefined => (v === null || v === undefined || v === '' ? undefined : String(v));

export function toSettingsMember(r: Row): MemberEntry {
  const name = textOf(r.name);
  const type = textOf(r.member_type ?? r.user_type);
  const order = r.identity_group_sort_order;
  return {
    id: textOf(r.member_id ?? r.user_id),
    name: (name && name !== 'Unknown' ? name : textOf(r.username)) || '未知',
    memberType: type === 'bot' ? 'bot' : 'user',
    status: optional(r.online_status) ?? 'offline',
    avatar: optional(r.avatar),
    permissionLevel: asPermissionLevel(r.permission_level),
    identityGroupId: (r.identity_group_id ?? undefined) as string | number | undefined,
    identityGroupName: optional(r.identity_group_name),
    identityGroupColor: optional(r.identity_group_color),
    identityGroupSortOrder: order === null || order === undefined || order === '' ? undefined : Number(order),
  };
}

/** The records of the member call's `data`: a list, or a nested `data` list; anything else is empty. */
export const channelMemberRows = (data: unknown): Row[] => listOf(data).filter(isRecord);

export interface ChannelMemberCounts {
  online: number;
  offline: number;
  total: number;
}

/** Online; everyone else (busy included); all. */
export function channelMemberCounts(members: readonly MemberEntry[]): ChannelMemberCounts {
  const online = members.filter((m) => m.status === 'online').length;
  return { online, offline: members.length - online, total: members.length };
}

export const UNGROUPED_NAME = '未分组';
export const HEADING_GREY = '#72767D';

export interface ChannelMemberGroup {
  key: string;
  name: string;
  color: string;
  members: MemberEntry[];
}

const STATUS_RANK: Record<string, number> = { online: 0, busy: 1 };
const byStatus = (list: readonly MemberEntry[]) =>
  list
    .map((m, i) => ({ m, i }))
    .sort((a, b) => (STATUS_RANK[a.m.status ?? ''] ?? 2) - (STATUS_RANK[b.m.status ?? ''] ?? 2) || a.i - b.i)
    .map(({ m }) => m);

const hasGroup = (m: MemberEntry) => m.identityGroupId !== undefined && m.identityGroupId !== null && m.identityGroupId !== '';

/** The members whose name holds the search (any case), grouped for the tab. */
export function groupChannelMembers(members: readonly MemberEntry[], search: string): { owners: MemberEntry[]; groups: ChannelMemberGroup[] } {
  const needle = search.toLowerCase();
  const kept = members.filter((m) => m.name.toLowerCase().includes(needle));
  const owners = kept.filter((m) => m.permissionLevel === 5);
  const byGroup = new Map<string, MemberEntry[]>();
  for (const m of kept) {
    if (m.permissionLevel === 5 || !hasGroup(m)) continue;
    const key = String(m.identityGroupId);
    byGroup.set(key, [...(byGroup.get(key) ?? []), m]);
  }
  const order = (list: MemberEntry[]) => list[0].identityGroupSortOrder ?? 999;
  // A Map keeps the order of first appearance, and the sort is stable for equal orders.
  const groups: ChannelMemberGroup[] = [...byGroup.entries()]
    .sort((a, b) => order(a[1]) - order(b[1]))
    .map(([key, list]) => ({
      key,
      name: list[0].identityGroupName ?? key,
      color: list[0].identityGroupColor ?? HEADING_GREY,
      members: byStatus(list),
    }));
  const ungrouped = kept.filter((m) => m.permissionLevel !== 5 && !hasGroup(m));
  if (ungrouped.length > 0) groups.push({ key: '', name: UNGROUPED_NAME, color: HEADING_GREY, members: byStatus(ungrouped) });
  return { owners, groups };
}

/** One line of the tab's list: a member, or the heading over a group's members. */
export type ChannelMemberLine = { kind: 'member'; member: MemberEntry } | { kind: 'heading'; key: string; name: string; color: string };

/** The owners, then each group under its heading, as one list of lines. */
export function channelMemberLines({ owners, groups }: { owners: readonly MemberEntry[]; groups: readonly ChannelMemberGroup[] }): ChannelMemberLine[] {
  const lines: ChannelMemberLine[] = owners.map((member) => ({ kind: 'member', member }));
  for (const g of groups) {
    lines.push({ kind: 'heading', key: g.key, name: g.name, color: g.color });
    for (const member of g.members) lines.push({ kind: 'member', member });
  }
  return lines;
}

/** A line's key in the list, unique among the lines. */
export const channelMemberLineKey = (line: ChannelMemberLine): string =>
  line.kind === 'member' ? `m:${line.member.id}` : `g:${line.key || 'ungrouped'}`;
