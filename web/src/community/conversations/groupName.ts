// The name a new group chat shows when the user gave it none.
import type { DeviceBotGroup, FriendOption } from '../people/pickOptions';

/**
 * The selected people's names: the friends in the order the cloud listed them, then the bots in the
 * order of the device groups and of their bots.
 */
export function selectedNames(
  friends: readonly FriendOption[],
  botGroups: readonly DeviceBotGroup[],
  selectedFriends: ReadonlySet<string>,
  selectedBots: ReadonlySet<string>,
): string[] {
  return [
    ...friends.filter((f) => selectedFriends.has(f.userId)).map((f) => f.username),
    ...botGroups.flatMap((g) => g.bots.filter((b) => selectedBots.has(b.bot_id)).map((b) => b.name)),
  ];
}

/** "群聊（A、B、C 等）": the first three names, " 等" when there are more. */
export function defaultGroupName(names: readonly string[]): string {
  return `群聊（${names.slice(0, 3).join('、')}${names.length > 3 ? ' 等' : ''}）`;
}

/** Names are cut to this many characters while typed. */
export const GROUP_NAME_MAX = 30;

export const clipGroupName = (text: string): string => Array.from(text).slice(0, GROUP_NAME_MAX).join('');
