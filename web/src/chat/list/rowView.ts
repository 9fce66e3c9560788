// What a row shows of its sender: the display name and the avatar address, from the message, the
// member list and, in a direct message, the conversation entry.
import type { ConversationEntry, ServerMessage, ServerUser } from '../../store';
import { isBotMessage } from '../message/MessageItem';

export function displayName(message: ServerMessage, dmChannels: readonly ConversationEntry[]): string {
  if (isBotMessage(message)) {
    if (message.senderName && message.senderName !== 'Bot') return message.senderName;
    const entry = dmChannels.find((d) => d.friendId === message.senderId);
    return entry?.friendName || message.senderName || 'Bot';
  }
  return message.senderName || '用户';
}

export function avatarOf(
  message: ServerMessage,
  channelId: string,
  memberAvatars: Readonly<Record<string, string>> | undefined,
  dmEntry: ConversationEntry | undefined,
  user: Pick<ServerUser, 'id' | 'avatar'> | null,
): string | undefined {
  if (message.senderAvatar) return message.senderAvatar;
  const fromMembers = memberAvatars?.[message.senderId];
  if (fromMembers) return fromMembers;
  if (dmEntry && dmEntry.id === channelId) {
    if (isBotMessage(message)) return dmEntry.avatar;
    if (user && message.senderId === String(user.id)) return user.avatar;
    return dmEntry.avatar;
  }
  return undefined;
}

/** The conversation's messages oldest first; equal times keep the order they were added in. */
export const sortedByTime = (messages: readonly ServerMessage[]): ServerMessage[] =>
  [...messages].sort((a, b) => a.timestamp - b.timestamp);
