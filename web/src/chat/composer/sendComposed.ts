// The three ways a written message leaves the composer: a direct message (posted to the cloud and at
// once handed to the relay for its bot), a channel or group message (posted, then handed to the relay
// when it mentions anyone), and, without a cloud user, the gateway alone. The message is in the list
// from the start and ends "confirmed" or "failed": never silently dropped.
import { hasBotIdLength } from '../../cloud';
import type { ChatRelay } from '../../frame';
import { errorText } from '../../shared';
import type { ConversationEntry, MentionSpan, ServerMessage, ServerUser } from '../../store';

export const VIOLATION_TOAST = '消息包含违规内容，请修改后重试';

export interface SendCloud {
  generateMessageId(): string;
  sendMessage(m: {
    channelId: string;
    id: string;
    content: string;
    senderId: string;
    senderName: string;
    senderType: 'user';
    quotedId?: string;
    mentionedIds?: string[];
    mentions?: MentionSpan[];
  }): Promise<Record<string, unknown> | undefined>;
  getDmChannelMembers(channelId: string): Promise<Record<string, unknown>[]>;
}

export type SendRelay = Pick<ChatRelay, 'handleGroupMention' | 'handleDMMessage'>;

export interface SendState {
  serverUser: ServerUser | null;
  dmChannels: ConversationEntry[];
  groupChannels: ConversationEntry[];
  quotedMessage: { id: string } | null;
  addServerMessage(channelId: string, message: ServerMessage): void;
  updateServerMessageStatus(channelId: string, id: string, status: 'confirmed' | 'failed', error?: string): void;
  updateServerMessageId(channelId: string, tempId: string, newId: string): void;
  resetChannelEventFeedback(channelId: string): void;
  clearQuotedMessage(): void;
  setTotalExp(total: number): void;
  setGroupChannels(list: ConversationEntry[]): void;
  setDMChannels(list: ConversationEntry[]): void;
}

export interface SendDeps {
  cloud: SendCloud;
  relay: SendRelay;
  /** The gateway-only send ("chat.send"), used while no cloud user is signed in. */
  gatewaySend(channelId: string, content: string): Promise<unknown>;
  state(): SendState;
  toast(message: string, type: 'error'): void;
  now(): number;
}

export interface ComposedMessage {
  channelId: string;
  content: string;
  mentionedIds: string[];
  mentions: MentionSpan[];
  /** The ids of the channel's members as the composer lists them (empty in message mode). */
  candidateIds: string[];
  /** Called when the path has handed the message off: the composer may send the next one. */
  onHandedOff(): void;
}

/** Moves the conversation to the front of its list with the sent text; channels are in neither list. */
export function bumpConversation(state: SendState, conversationId: string, text: string, now: number): void {
  const bump = (list: ConversationEntry[], set: (l: ConversationEntry[]) => void): boolean => {
    const entry = list.find((c) => c.id === conversationId);
    if (!entry) return false;
    set([{ ...entry, lastMessageAt: now, lastMessage: text }, ...list.filter((c) => c !== entry)]);
    return true;
  };
  if (!bump(state.groupChannels, state.setGroupChannels)) bump(state.dmChannels, state.setDMChannels);
}

export async function sendComposed(deps: SendDeps, m: ComposedMessage): Promise<void> {
  const { channelId, content } = m;
  const s = deps.state();
  const user = s.serverUser;
  const localId = deps.cloud.generateMessageId();
  const record: ServerMessage = {
    id: localId,
    senderId: user ? String(user.id) : 'user',
    senderName: user?.username || 'User',
    content,
    timestamp: deps.now(),
    isBot: false,
    senderType: 'user',
    status: 'pending',
    mentionedIds: m.mentionedIds,
    ...(s.quotedMessage ? { quotedId: s.quotedMessage.id } : {}),
    ...(m.mentions.length > 0 ? { mentions: m.mentions } : {}),
  };
  s.addServerMessage(channelId, record);
  s.resetChannelEventFeedback(channelId);
  s.clearQuotedMessage();

  const fail = (e: unknown) => {
    const text = errorText(e);
    deps.state().updateServerMessageStatus(channelId, localId, 'failed', text);
    if (text.includes('违规')) deps.toast(VIOLATION_TOAST, 'error');
  };
  const confirm = (answer: Record<string, unknown> | undefined) => {
    const st = deps.state();
    const cloudId = answer?.id !== undefined && answer.id !== null ? String(answer.id) : '';
    if (cloudId && cloudId !== localId) st.updateServerMessageId(channelId, localId, cloudId);
    st.updateServerMessageStatus(channelId, cloudId || localId, 'confirmed');
    bumpConversation(st, channelId, content, deps.now());
    const xp = Number(answer?.sender_xp);
    if (answer?.sender_xp !== undefined && Number.isFinite(xp)) st.setTotalExp(xp);
    return cloudId || localId;
  };
  const post = (mentionedIds: string[], mentions?: MentionSpan[]) =>
    deps.cloud.sendMessage({
      channelId,
      id: localId,
      content,
      senderId: record.senderId,
      senderName: record.senderName,
      senderType: 'user',
      quotedId: record.quotedId,
      mentionedIds,
      ...(mentions && mentions.length > 0 ? { mentions } : {}),
    });

  const dmEntry = s.dmChannels.find((d) => d.id === channelId);
  try {
    if (dmEntry) {
      if (!user) {
        deps.state().updateServerMessageStatus(channelId, localId, 'failed', '未登录，消息未发送');
        m.onHandedOff();
        return;
      }
      let targets: string[] = [];
      try {
        const members = await deps.cloud.getDmChannelMembers(channelId);
        const bots = members.filter((r) => r.member_type === 'bot').map((r) => String(r.user_id));
        if (bots.length === 1) targets = bots;
        else if (bots.length > 1) targets = m.mentionedIds.filter((id) => bots.includes(id));
      } catch (e) {
        console.warn('[MessageInput] Failed to resolve DM bot mentions:', e);
        targets = hasBotIdLength(dmEntry.friendId) ? [dmEntry.friendId] : [];
      }
      const posted = post(targets);
      void deps.relay
        .handleDMMessage(channelId, content, targets[0] ?? dmEntry.friendId, String(user.id))
        .catch((e) => console.warn('[MessageInput] DM relay hand-off failed:', e));
      m.onHandedOff();
      try {
        confirm(await posted);
      } catch (e) {
        fail(e);
      }
      return;
    }

    if (user) {
      let answer: Record<string, unknown> | undefined;
      try {
        answer = await post(m.mentionedIds, m.mentions);
      } catch (e) {
        fail(e);
        return;
      }
      const id = confirm(answer);
      if (m.mentionedIds.length > 0) {
        void deps.relay
          .handleGroupMention(id, channelId, content, m.mentionedIds, String(user.id), m.mentionedIds, m.candidateIds)
          .catch((e) => console.warn('[MessageInput] group relay hand-off failed:', e));
      }
      return;
    }

    try {
      await deps.gatewaySend(channelId, content);
    } catch (e) {
      fail(e);
    }
  } catch (e) {
    fail(e);
  } finally {
    m.onHandedOff();
  }
}
