// The channel header's title and the open channel's name.
import { isGroupId } from '../cloud';
import type { Community, ConversationEntry } from '../store';

/** The name of a channel, searched in every community at top level and one level down. */
export function findChannelName(servers: readonly Community[], channelId: string | null): string | null {
  if (!channelId) return null;
  for (const community of servers) {
    for (const node of community.channels ?? []) {
      if (node.id === channelId) return node.name;
      const child = node.channels?.find((c) => c.id === channelId);
      if (child) return child.name;
    }
  }
  return null;
}

export function findConversationName(
  channelId: string | null,
  groups: readonly ConversationEntry[],
  dms: readonly ConversationEntry[],
): string | null {
  if (!channelId) return null;
  return (groups.find((c) => c.id === channelId) ?? dms.find((c) => c.id === channelId))?.friendName ?? null;
}

export function headerTitle(conversationName: string | null, channelName: string | null, dmMode: boolean): string {
  if (dmMode && conversationName) return conversationName;
  if (channelName) return `# ${channelName}`;
  return '选择一个频道';
}

/** Group ids of the cloud contain "95"; outside conversation mode every channel can take members. */
export function canAddMembers(dmMode: boolean, channelId: string | null): boolean {
  return !dmMode || isGroupId(channelId ?? '');
}
