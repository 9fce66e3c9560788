// What the sidebar loads once per login: the direct messages (with missing pictures filled in) and
// their newest history, and the group chats. The two lists load independently.
import { cloudClient, hasBotIdLength, type BotAccount } from '../../cloud';
import { textOf } from '../../shared';
import { useAppStore, type ConversationEntry, type IncomingMessage } from '../../store';

/** Display names of senders met while preloading, for the whole page's life. */
const senderNameCache = new Map<string, string>();

/** The entries with missing pictures filled: a bot's from the user's bots, a person's from the profile. */
export async function fillAvatars(userId: string, entries: ConversationEntry[]): Promise<ConversationEntry[]> {
  let bots: BotAccount[] | null | undefined;
  let botsFailed = false;
  const out: ConversationEntry[] = [];
  for (const entry of entries) {
    if (entry.avatar || botsFailed) {
      out.push(entry);
      continue;
    }
    if (hasBotIdLength(entry.friendId ?? '')) {
      if (bots === undefined) {
        try {
          bots = await cloudClient.getAllBots(userId);
        } catch (e) {
          console.warn('[DMChannelList] Failed to load bot avatars:', e);
          botsFailed = true;
          out.push(entry);
          continue;
        }
      }
      const bot = bots?.find((b) => String(b.bot_id) === entry.friendId);
      out.push(bot?.avatar_url ? { ...entry, avatar: String(bot.avatar_url) } : entry);
    } else {
      try {
        const profile = await cloudClient.getUserProfile(entry.friendId);
        const avatar = textOf(profile?.avatar);
        out.push(avatar ? { ...entry, avatar } : entry);
      } catch {
        out.push(entry);
      }
    }
  }
  return out;
}

/** The sender name a preloaded message shows (and what is remembered of it). */
export function senderNameFor(message: IncomingMessage, conversation: ConversationEntry): string {
  if (message.senderName) {
    senderNameCache.set(message.senderId, message.senderName);
    return message.senderName;
  }
  const known = senderNameCache.get(message.senderId);
  if (known) return known;
  const name = message.senderType === 'bot' ? conversation.friendName : 'User';
  senderNameCache.set(message.senderId, name);
  return name;
}

/** The newest page of each direct message, one after the other; the first failure ends it. */
async function preloadHistory(list: readonly ConversationEntry[]): Promise<void> {
  try {
    for (const conversation of list) {
      const { messages } = await cloudClient.syncMessages({ channel_id: conversation.id });
      const { addServerMessage } = useAppStore.getState();
      for (const m of messages) {
        addServerMessage(conversation.id, {
          id: m.id,
          senderId: m.senderId,
          senderName: senderNameFor(m, conversation),
          senderAvatar: m.senderAvatar,
          content: m.content,
          timestamp: m.timestamp,
          senderType: m.senderType,
          quotedId: m.quotedId,
        });
      }
    }
  } catch (e) {
    console.error('Failed to fetch DM history:', e);
  }
}

export async function loadDirectMessages(userId: string): Promise<void> {
  let list: ConversationEntry[];
  try {
    list = await fillAvatars(userId, await cloudClient.getDMs(userId));
  } catch (e) {
    console.error('Failed to load DM channels:', e);
    return;
  }
  useAppStore.getState().setDMChannels(list);
  await preloadHistory(list);
}

/** A non-empty answer replaces the groups, newest first; an empty one keeps the stored list. */
export async function loadGroups(userId: string): Promise<void> {
  try {
    const groups = await cloudClient.getGroups(userId);
    if (groups.length > 0) {
      useAppStore.getState().setGroupChannels([...groups].sort((a, b) => (b.lastMessageAt ?? 0) - (a.lastMessageAt ?? 0)));
    }
  } catch (e) {
    console.error('Failed to load group channels:', e);
  }
}

export function loadConversations(userId: string): Promise<void> {
  return Promise.all([loadDirectMessages(userId), loadGroups(userId)]).then(() => undefined);
}
