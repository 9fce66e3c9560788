// The people a picker offers (the group creation and the add-members dialogs): the user's friends and
// their bots on every device, this device's first. Pure functions over the cloud's answers.
import type { DeviceBots } from '../../cloud';
import type { FriendRecord } from '../../store';
import { textOf } from '../../shared';

export interface FriendOption {
  userId: string;
  username: string;
  avatar?: string;
}

export interface BotOption {
  bot_id: string;
  name: string;
  avatar?: string;
}

export interface DeviceBotGroup {
  deviceId: string;
  deviceName: string;
  machineStatus: string;
  bots: BotOption[];
  isLocal: boolean;
}

type LooseFriend = FriendRecord & { id?: unknown; userId?: unknown; username?: unknown; avatar?: unknown };

/** The id a friend record is known by: its user's id, else the friendship's, else its own. */
export function friendKey(record: LooseFriend): string {
  return textOf(record.user?.id ?? record.friendship_id ?? record.id ?? record.userId);
}

/** The friends as options, in the cloud's order; records without an id, or repeating one, are skipped. */
export function toFriendOptions(records: unknown): FriendOption[] {
  if (!Array.isArray(records)) return [];
  const seen = new Set<string>();
  const out: FriendOption[] = [];
  for (const record of records as LooseFriend[]) {
    const userId = friendKey(record ?? {});
    if (!userId || seen.has(userId)) continue;
    seen.add(userId);
    const avatar = record.user?.avatar ?? record.avatar;
    out.push({
      userId,
      username: textOf(record.user?.username ?? record.username) || 'Unknown',
      ...(avatar ? { avatar: String(avatar) } : {}),
    });
  }
  return out;
}

/** The devices with their bots, this machine's first, the others in the order received. */
export function toDeviceBotGroups(devices: readonly DeviceBots[] | undefined, machineHash: string): DeviceBotGroup[] {
  const groups = (devices ?? []).map((d) => ({
    deviceId: textOf(d.device_id),
    deviceName: textOf(d.device_name) || '未命名设备',
    machineStatus: textOf(d.machine_status) || 'unknown',
    bots: (d.bots ?? []).map((b) => ({
      bot_id: textOf(b.bot_id),
      name: textOf(b.name),
      ...(b.avatar_url ? { avatar: String(b.avatar_url) } : {}),
    })),
    isLocal: textOf(d.device_id) === machineHash,
  }));
  return [...groups.filter((g) => g.isLocal), ...groups.filter((g) => !g.isLocal)];
}

const contains = (text: string, search: string) => text.toLowerCase().includes(search.toLowerCase());
const byName = (a: FriendOption, b: FriendOption) => a.username.localeCompare(b.username);

/** Friends whose name holds the search text (any letter case), by name. */
export function matchingFriends(friends: readonly FriendOption[], search: string): FriendOption[] {
  return friends.filter((f) => contains(f.username, search)).sort(byName);
}

/**
 * Friends for the add-members dialog: those already in the conversation first, then the others,
 * each part by name.
 */
export function membersFirst(friends: readonly FriendOption[], search: string, existing: ReadonlySet<string>): FriendOption[] {
  const shown = matchingFriends(friends, search);
  return [...shown.filter((f) => existing.has(f.userId)), ...shown.filter((f) => !existing.has(f.userId))];
}

/** The device groups with only the bots whose name holds the search text; empty groups leave. */
export function matchingBotGroups(groups: readonly DeviceBotGroup[], search: string): DeviceBotGroup[] {
  return groups
    .map((g) => ({ ...g, bots: g.bots.filter((b) => contains(b.name, search)) }))
    .filter((g) => g.bots.length > 0);
}

/** Every bot id of the groups, in order. */
export const allBotIds = (groups: readonly DeviceBotGroup[]): string[] => groups.flatMap((g) => g.bots.map((b) => b.bot_id));

/** The set with `id` added, or taken out when present; insertion order is the order of selection. */
export function toggled(set: ReadonlySet<string>, id: string): Set<string> {
  const next = new Set(set);
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return next;
}

/** The footer of a picker: "已选 N 位", or "未选择". */
export const selectionLabel = (count: number): string => (count > 0 ? `已选 ${count} 位` : '未选择');
