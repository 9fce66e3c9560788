// Incoming chat messages of the cloud socket: stored (unless known or sent by this application a
// moment ago), unread and read state, conversation order, experience points and bot working
// state in the store, then the direct-message relay or the mention relay for this machine's bots.
import { dmBotIdPrefix, hasUserIdLength, isDmId, isGroupId } from '../cloud';
import { toMillis } from '../cloud';
import { batchUpdates, type AppStore } from '../store';
import type { ConversationEntry, IncomingMessage, SenderType } from '../store';
import { parseContinueTrailer } from './continueTrailer';
import { known } from './settled';
import type { ServerDispatchDeps } from './serverDispatch';
import { textOf as text } from '../shared';
import { memberIdsOf, parseMentionedIds, parseMentions } from './wireMessages';

export const READ_MARK_INTERVAL_MS = 1_000;

/** A message that mentions bots of this machine, for the mention relay. */
interface PendingMention {
  messageId: string;
  channelId: string;
  /** The content with its continue trailer. */
  content: string;
  localBots: string[];
  senderId: string;
  mentioned: string[];
}

export class InboundChat {
  private readonly readMarks = new Map<string, number>();

  constructor(private readonly deps: ServerDispatchDeps) {}

  private get state(): AppStore {
    return this.deps.store.getState();
  }

  /** True at most once a second per channel (and records the time when true). */
  markReadThrottled(channelId: string): boolean {
    const now = this.deps.now();
    const last = this.readMarks.get(channelId);
    if (last !== undefined && now - last < READ_MARK_INTERVAL_MS) return false;
    this.readMarks.set(channelId, now);
    return true;
  }

  isDmChannel(channelId: string): boolean {
    if (this.state.dmChannels.some((d) => d.id === channelId)) return true;
    return isDmId(channelId) && this.deps.localBots.ids().length > 0;
  }

  dmBotIdOf(channelId: string): string | null {
    const known = this.state.dmChannels.find((d) => d.id === channelId);
    if (known) return known.friendId && !hasUserIdLength(known.friendId) ? known.friendId : null;
    const prefix = dmBotIdPrefix(channelId);
    return prefix !== null && this.deps.localBots.has(prefix) ? prefix : null;
  }

  /** A message with `channel_id`, `sender_id` and `content`. */
  async handle(msg: Record<string, unknown>): Promise<void> {
    // Everything up to the mention relay's first wait changes the store as one update. When the
    // channel's members are known already, that includes the relay's start: the agent call goes
    // out before the store's subscribers (the page's render of the message) hear of it.
    const step = batchUpdates(() => {
      const mention = this.record(msg);
      if (!mention) return null;
      const members = this.channelMembers(mention.channelId);
      return 'ids' in members ? { relayed: this.relayMention(mention, members.ids) } : { mention, later: members.later };
    });
    if (!step) return;
    if ('relayed' in step) return step.relayed;
    return this.relayMention(step.mention, await step.later);
  }

  /** The channel's member ids: at once when the kept answer is in, else as it comes; undefined when it cannot be read. */
  private channelMembers(channelId: string): { ids: string[] | undefined } | { later: Promise<string[] | undefined> } {
    const failed = (e: unknown) => {
      console.warn('[ServerSync] Failed to read channel members:', e);
      return undefined;
    };
    try {
      const asked = this.deps.cloud.getChannelMembers(channelId);
      const hit = known(asked);
      return hit ? { ids: memberIdsOf(hit.value) } : { later: asked.then(memberIdsOf).catch(failed) };
    } catch (e) {
      return { ids: failed(e) };
    }
  }

  private relayMention(m: PendingMention, memberIds: string[] | undefined): Promise<void> {
    return this.deps
      .group()
      .handleGroupMention(m.messageId, m.channelId, m.content, m.localBots, m.senderId, m.mentioned, memberIds);
  }

  /**
   * The message stored, read state, conversation order, experience and working bots; the direct
   * message relay started. What the mention relay needs, when it is to run.
   */
  private record(msg: Record<string, unknown>): PendingMention | null {
    const now = this.deps.now();
    const channelId = text(msg.channel_id);
    const senderId = text(msg.sender_id);
    const rawContent = text(msg.content);
    const { cleanContent, hasContinue } = parseContinueTrailer(rawContent);
    const userXp = typeof msg.user_xp === 'number' ? msg.user_xp : undefined;
    const mentioned = parseMentionedIds(msg.mentioned_ids).map(text);
    const message: IncomingMessage = {
      id: msg.message_id ? text(msg.message_id) : `msg-${now}`,
      senderId,
      senderName: text(msg.sender_name) || 'Unknown',
      senderAvatar: msg.sender_avatar ? text(msg.sender_avatar) : undefined,
      content: cleanContent,
      timestamp: toMillis(msg.timestamp) ?? now,
      senderType: (text(msg.sender_type) || 'user') as SenderType,
      userXp,
      mentionedIds: mentioned,
      mentions: parseMentions(msg.mentions),
    };

    // Store, unless it is known or this application itself sent it a moment ago.
    const existing = this.state.serverMessages[channelId]?.find((m) => m.id === message.id);
    const recent = this.deps.sentIds.isRecent(message.id);
    if (existing) {
      if (existing.status === 'pending') {
        this.state.updateServerMessageStatus(channelId, message.id, 'confirmed');
        console.log('[ServerSync] Message already exists, updated status:', message.id);
      }
    } else if (recent) {
      console.log('[ServerSync] Duplicate within 30s window, highlight:', message.id);
    } else {
      this.state.addServerMessage(channelId, message);
    }

    const userId = this.state.serverUser?.id ?? null;
    const fromOther = senderId !== userId;
    this.updateReadState(channelId, message.id, fromOther, userId);
    if (fromOther) this.bumpConversation(channelId, cleanContent);
    if (userXp !== undefined && !fromOther) this.state.setTotalExp(userXp);

    const senderIsLocalBot = this.deps.localBots.has(senderId);
    if (senderIsLocalBot) {
      if (hasContinue) this.state.setBotThinkingBots(channelId, [senderId]);
      else this.state.removeBotThinking(channelId, senderId);
    }

    // Direct message to one of this machine's bots.
    let dmHandled = false;
    const isDm = this.isDmChannel(channelId);
    const echo = isDm && this.deps.dm().wasSentByRelay(message.id);
    const botId = isDm ? this.dmBotIdOf(channelId) : null;
    if (botId && !senderIsLocalBot && !recent && !echo && msg.sender_type !== 'bot') {
      console.log('[ServerSync] Processing DM message:', { channelId, botId, senderId });
      dmHandled = true;
      this.deps
        .dm()
        .handleDMMessage(channelId, rawContent, botId, senderId)
        .catch((e) => console.error('[ServerSync] DM relay failed:', e));
    } else if (echo) {
      console.log('[ServerSync] Skipping DM echo (sent by dmHandler):', message.id);
    }

    if (!existing && !recent) this.deps.sentIds.mark(message.id);

    // Mentions of this machine's bots.
    if (msg.mentioned_ids === undefined || msg.mentioned_ids === null || dmHandled) return null;
    if (mentioned.length === 0) return null;
    this.deps.sentIds.mark(message.id);
    const nonSelf = mentioned.filter((id) => id !== senderId);
    const localBots = [...new Set(nonSelf.filter((id) => this.deps.localBots.has(id)))];
    if (localBots.length === 0) {
      if (nonSelf.length > 0) console.log('[ServerSync] No local bots matched: mentioned=', mentioned);
      else console.log('[ServerSync] No non-self mentions (all mentionedIds === sender):', mentioned);
      return null;
    }
    // A bot's mention of other bots wakes them only while the channel's rule allows it.
    const fromBot = senderIsLocalBot || msg.sender_type === 'bot';
    if (fromBot && this.state.channelBotRules[channelId]?.allowBotAtMembers === false) {
      console.log('[ServerSync] allowBotAtMembers is OFF for channel:', channelId);
      return null;
    }
    console.log('[ServerSync] Processing group mention:', { channelId, localBots });
    return { messageId: message.id, channelId, content: rawContent, localBots, senderId, mentioned };
  }

  private updateReadState(channelId: string, messageId: string, fromOther: boolean, userId: string | null): void {
    const s = this.state;
    if (!fromOther || !userId || s.currentChannelId !== channelId) return;
    if (s.dmChannels.some((d) => d.id === channelId)) {
      if (!this.markReadThrottled(channelId)) return;
      this.deps.cloud
        .updateReadStatus(channelId, messageId)
        .catch((e) => console.warn('[ServerSync] Failed to mark DM read:', e));
      s.setDMChannels(s.dmChannels.map((d) => (d.id === channelId ? { ...d, unreadCount: 0 } : d)));
    } else if ((s.channelUnreadCounts[channelId] ?? 0) > 0) {
      if (!this.markReadThrottled(channelId)) return;
      this.deps.cloud
        .updateChannelReadStatus(channelId, messageId)
        .catch((e) => console.warn('[ServerSync] Failed to mark channel read:', e));
      s.clearChannelUnread(channelId);
    }
  }

  /** Moves the conversation to the front of its list with the new last message. */
  private bumpConversation(channelId: string, content: string): void {
    const s = this.state;
    const isGroup = isGroupId(channelId);
    const list = isGroup ? s.groupChannels : s.dmChannels;
    const entry = list.find((c) => c.id === channelId);
    if (!entry) return;
    const updated: ConversationEntry = {
      ...entry,
      unreadCount: s.currentChannelId === channelId ? entry.unreadCount : (entry.unreadCount ?? 0) + 1,
      lastMessageAt: this.deps.now(),
      lastMessage: content,
    };
    const next = [updated, ...list.filter((c) => c.id !== channelId)];
    if (isGroup) s.setGroupChannels(next);
    else s.setDMChannels(next);
  }
}
