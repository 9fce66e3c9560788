// The member column's order: the owner first, then the identity groups by their order, then the
// members without a group; within each group by presence.
import type { MemberEntry } from '../../store';

export const UNGROUPED = '— 未分组 —';

export interface MemberGroup {
  key: string;
  name: string;
  color?: string;
  members: MemberEntry[];
}

export interface GroupedMembers {
  owner: MemberEntry | null;
  groups: MemberGroup[];
}

const STATUS_RANK: Record<string, number> = { online: 0, busy: 1, idle: 2 };
const rank = (status?: string) => STATUS_RANK[status ?? ''] ?? 3;

export function groupMembers(members: readonly MemberEntry[], search: string): GroupedMembers {
  const needle = search.toLowerCase();
  const kept = members.filter((m) => m.name.toLowerCase().includes(needle));
  const owner = kept.find((m) => m.permissionLevel === 5) ?? null;
  const byGroup = new Map<string, MemberEntry[]>();
  const ungrouped: MemberEntry[] = [];
  for (const m of kept) {
    if (m.permissionLevel === 5) continue;
    const gid = m.identityGroupId;
    if (gid === undefined || gid === null || gid === '') {
      ungrouped.push(m);
      continue;
    }
    const key = String(gid);
    const list = byGroup.get(key);
    if (list) list.push(m);
    else byGroup.set(key, [m]);
  }
  const byStatus = (list: MemberEntry[]) =>
    list
      .map((m, i) => [m, i] as const)
      .sort((a, b) => rank(a[0].status) - rank(b[0].status) || a[1] - b[1])
      .map(([m]) => m);
  const order = (list: MemberEntry[]) => list[0].identityGroupSortOrder ?? 999;
  const groups: MemberGroup[] = [...byGroup.entries()]
    .map(([key, list], i) => ({ key, list, i }))
    .sort((a, b) => order(a.list) - order(b.list) || a.i - b.i)
    .map(({ key, list }) => ({
      key,
      name: list[0].identityGroupName ?? String(list[0].identityGroupId ?? ''),
      color: list[0].identityGroupColor,
      members: byStatus(list),
    }));
  if (ungrouped.length > 0) groups.push({ key: '__ungrouped__', name: UNGROUPED, members: byStatus(ungrouped) });
  return { owner, groups };
}
