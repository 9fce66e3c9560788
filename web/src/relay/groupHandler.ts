// Relays mentions of this machine's bots in community channels and group chats to their local
// agents, and posts the agents' replies back into the channel as messages of the bot. A reply may
// mention other bots of the user, which are then woken in turn when the channel allows it.
import type { AgentBinding, BotAccount, CloudRecord } from '../cloud';
import { batchUpdates, type AppStore, type MentionSpan } from '../store';
import { checkBinding } from './binding';
import { isRepeatedFinalReply, type LastReplies } from './finalReplies';
import { parseContinueTrailer } from './continueTrailer';
import {
  GatewayBridge,
  type ChatRequest,
  type ChatResult,
  type GatewayState,
  type SessionMessagePayload,
} from './gatewayBridge';
import { HeldMessages } from './heldMessages';
import { TimedKeys } from './timedKeys';
import { memberIdsOf, type OutgoingMessage } from './wireMessages';
import { groupConversation } from './sessionKey';
import { known } from './settled';

export interface RelayBridge {
  isReady(): boolean;
  onStateChange(listener: (state: GatewayState) => void): () => void;
  subscribeToChannel(channelId: string, handler: (payload: SessionMessagePayload) => void): () => void;
  chat(request: ChatRequest): Promise<ChatResult>;
}

export interface GroupHandlerDeps {
  bridge: RelayBridge;
  store: { getState: () => AppStore };
  cloud: {
    getBotAgentBinding(botId: string): Promise<AgentBinding>;
    getAllBots(userId: string): Promise<BotAccount[]>;
    getChannelMembers(channelId: string): Promise<CloudRecord[]>;
    generateMessageId(): string;
  };
  localBots: { has(botId: string): boolean };
  /** The machine hash as the native command answers it; the empty text when it fails. */
  machineHash: () => Promise<string>;
  send: (message: OutgoingMessage) => void;
  /** Remembers an id the relay posted, so that the cloud's echo of it is not relayed again. */
  markSentId: (messageId: string) => void;
  now: () => number;
}

interface SessionMeta {
  channelId: string;
  botId: string;
  agentId: string;
}

export const GROUP_PROMPT_NOTE = '<!-- 汐朵多人频道消息，禁用 ask_user 和 secrets -->';
const BOT_CALL_WINDOW_MS = 60_000;
const CHANNEL_CONTENT_WINDOW_MS = 5_000;

const MENTION_TOKEN = /@([\u4e00-\u9fff\w-]+)/g;

/** The block appended to a mentioning message after one blank line. */
export function metadataBlock(senderId: string, mentionedIds: readonly string[], channelId: string): string {
  return [GROUP_PROMPT_NOTE, `senderId: ${senderId}`, `mentionedIds: [${mentionedIds.join(', ')}]`, `channelId: ${channelId}`].join(
    '\n',
  );
}

export class GroupHandler {
  readonly inProgress = new Set<string>();
  readonly botCalls: TimedKeys;
  readonly channelContents: TimedKeys;
  readonly channelSubscriptions = new Map<string, () => void>();
  readonly sessionMeta = new Map<string, SessionMeta>();
  readonly lastReplies: LastReplies = new Map();
  readonly held: HeldMessages;
  private readonly removers: (() => void)[] = [];

  constructor(private readonly deps: GroupHandlerDeps) {
    this.botCalls = new TimedKeys(BOT_CALL_WINDOW_MS, 100, deps.now);
    this.channelContents = new TimedKeys(CHANNEL_CONTENT_WINDOW_MS, 50, deps.now);
    this.held = new HeldMessages('GroupHandler', deps.now);
    this.removers.push(this.held.followGateway(deps.bridge, () => this.clearLostRuns()));
  }

  /** Removes the state listener (tests). */
  dispose(): void {
    for (const r of this.removers.splice(0)) r();
  }

  /** The runs in flight ended with the gateway: their bots stop showing as working. */
  private clearLostRuns(): void {
    batchUpdates(() => {
      for (const [sessionKey, { channelId, botId }] of this.sessionMeta) {
        if (!(this.state.botThinkingBots[channelId] ?? []).includes(botId)) continue;
        console.warn('[GroupHandler] Run lost with the gateway, working state cleared:', { channelId, botId, sessionKey });
        this.state.removeBotThinking(channelId, botId);
        this.state.removeBotSessions([botId]);
        if ((this.state.botThinkingBots[channelId]?.length ?? 0) === 0) this.state.clearChannelEventFeedback(channelId);
      }
    });
  }

  private get state(): AppStore {
    return this.deps.store.getState();
  }

  private ensureSubscribed(channelId: string): void {
    if (this.channelSubscriptions.has(channelId)) return;
    const remove = this.deps.bridge.subscribeToChannel(channelId, (payload) => {
      this.handleGroupReply(channelId, payload).catch((e) => console.error('[GroupHandler] Reply failed:', e));
    });
    this.channelSubscriptions.set(channelId, remove);
  }

  async handleGroupMention(
    messageId: string,
    channelId: string,
    content: string,
    mentionedBotIds: string[],
    senderId: string,
    mentionedIds: string[] = [],
    memberIds?: string[],
  ): Promise<void> {
    if (!this.deps.bridge.isReady()) {
      if (!mentionedBotIds.some((id) => this.deps.localBots.has(id))) return;
      this.held.hold(messageId, () =>
        this.handleGroupMention(messageId, channelId, content, mentionedBotIds, senderId, mentionedIds, memberIds),
      );
      return;
    }
    if (this.inProgress.has(messageId)) {
      console.log('[GroupHandler] Message already being processed, skipping:', messageId);
      return;
    }
    this.inProgress.add(messageId);
    try {
      await this.relayMention(messageId, channelId, content, mentionedBotIds, senderId, mentionedIds, memberIds);
    } catch (e) {
      console.error('[GroupHandler] Failed to handle group mention:', e);
    } finally {
      this.inProgress.delete(messageId);
    }
  }

  private async relayMention(
    messageId: string,
    channelId: string,
    content: string,
    mentionedBotIds: string[],
    senderId: string,
    mentionedIds: string[],
    memberIds: string[] | undefined,
  ): Promise<void> {
    const now = this.deps.now();
    const channelKey = `${channelId}|${content.trim()}`;
    const seen = this.channelContents.get(channelKey);
    if (seen !== undefined && now - seen < CHANNEL_CONTENT_WINDOW_MS) {
      console.log('[GroupHandler] Channel-level duplicate content, skipping:', channelKey.slice(0, 60));
      return;
    }
    this.channelContents.record(channelKey, now);

    console.log('[GroupHandler] Processing group mention:', {
      messageId,
      channelId,
      mentionedBotIds,
      senderId,
      mentionedIds,
      memberCount: memberIds?.length,
    });
    this.ensureSubscribed(channelId);

    let candidates = mentionedBotIds.filter((id) => this.deps.localBots.has(id));
    if (memberIds && memberIds.length > 0) {
      const members = new Set(memberIds.map(String));
      const before = candidates.length;
      candidates = candidates.filter((id) => members.has(String(id)));
      if (candidates.length < before) console.log('[GroupHandler] Filtered out bots not in channel:', before - candidates.length);
    }
    if (candidates.length === 0) {
      console.log('[GroupHandler] No actual bots to mention, skipping');
      return;
    }
    this.state.setBotThinkingBots(channelId, candidates);

    const message = `${content}\n\n${metadataBlock(senderId, mentionedIds, channelId)}`;
    for (const botId of candidates) {
      const callKey = `${botId}|${content}`;
      const t = this.deps.now();
      const lastCall = this.botCalls.get(callKey);
      if (lastCall !== undefined && t - lastCall < BOT_CALL_WINDOW_MS) {
        console.log('[GroupHandler] Duplicate call detected, skipping:', botId);
        continue;
      }
      this.botCalls.record(callKey, t);

      // Kept answers are taken at once: the agent call goes out before the page renders.
      const askedBinding = this.deps.cloud.getBotAgentBinding(botId);
      const binding = known(askedBinding)?.value ?? (await askedBinding);
      const askedHash = this.deps.machineHash();
      const machineHash = known(askedHash)?.value ?? (await askedHash);
      const verdict = checkBinding(binding, botId, machineHash, (id) => this.deps.localBots.has(id));
      if (!verdict.ok) {
        if (verdict.reason === 'unbound') console.error('[GroupHandler] Bot not bound to any agent:', botId);
        else if (verdict.reason === 'remote') console.log('[GroupHandler] Bot on remote device, skipping:', botId);
        else console.log('[GroupHandler] Bot binding names no device and the bot is not hosted here, skipping:', botId);
        continue;
      }

      const { sessionKey, runId } = await this.deps.bridge.chat({
        agentId: verdict.agentId,
        message,
        user: groupConversation(channelId),
        channelType: 'group',
        channelId,
      });
      this.sessionMeta.set(sessionKey, { channelId, botId, agentId: verdict.agentId });
      batchUpdates(() => {
        this.state.setBotSession(botId, sessionKey);
        if (runId) this.state.setBotRun(botId, runId);
      });
      console.log('[GroupHandler] Gateway chat sent for bot:', botId, sessionKey);
    }
  }

  async handleGroupReply(channelId: string, payload: SessionMessagePayload): Promise<void> {
    const text = GatewayBridge.extractContent(payload);
    const sessionKey = payload.sessionKey;
    const isFinal = payload.state !== 'delta';
    const meta = sessionKey ? this.sessionMeta.get(sessionKey) : undefined;

    if (isRepeatedFinalReply(this.lastReplies, sessionKey, text, isFinal, this.deps.now())) {
      console.log('[GroupHandler] Duplicate response from webhook, skipping:', sessionKey);
      return;
    }

    if (!text || !isFinal) {
      if (meta) {
        const working = this.state.botThinkingBots[channelId] ?? [];
        if (!working.includes(meta.botId)) this.state.setBotThinkingBots(channelId, [...working, meta.botId]);
      }
      this.state.addChannelEventFeedback(channelId);
      return;
    }

    this.state.addChannelEventFeedback(channelId);
    const { cleanContent, hasContinue } = parseContinueTrailer(text);
    if (!meta) {
      console.log('[GroupHandler] No session meta found for:', sessionKey);
      return;
    }
    const botId = meta.botId;
    console.log('[GroupHandler] Agent response received:', { channelId, botId, length: cleanContent.length });

    const messageId = this.deps.cloud.generateMessageId();
    this.deps.markSentId(messageId);

    let senderName = 'Bot';
    let senderAvatar: string | undefined;
    let userBots: { bot_id: string; name: string }[] = [];
    const userId = this.state.serverUser?.id;
    if (userId) {
      try {
        const bots = await this.deps.cloud.getAllBots(userId);
        userBots = bots.map((b) => ({ bot_id: String(b.bot_id), name: b.name }));
        const me = bots.find((b) => String(b.bot_id) === botId);
        if (me) {
          senderName = me.name || senderName;
          senderAvatar = me.avatar_url || undefined;
        }
      } catch (e) {
        console.warn('[GroupHandler] getAllBots failed:', e);
      }
    }

    const { mentionedIds, mentions } = await this.extractMentionedIds(cleanContent, channelId);
    console.log('[GroupHandler] Mentions in reply:', mentionedIds);

    const allowBotAtMembers = this.state.channelBotRules[channelId]?.allowBotAtMembers !== false;
    console.log('[GroupHandler] Mention forward check:', { channelId, allowBotAtMembers });
    if (allowBotAtMembers) {
      const userBotIds = new Set(userBots.map((b) => b.bot_id));
      const targets = [...new Set(mentionedIds.filter((id) => userBotIds.has(id) && id !== botId))];
      if (targets.length > 0) {
        console.log('[GroupHandler] Bot mentioned local bots:', targets);
        let memberIds: string[] | undefined;
        try {
          memberIds = memberIdsOf(await this.deps.cloud.getChannelMembers(channelId));
        } catch {
          memberIds = undefined;
        }
        this.handleGroupMention(messageId, channelId, cleanContent, targets, botId, mentionedIds, memberIds).catch((e) =>
          console.error('[GroupHandler] Failed to forward bot mentions:', e),
        );
      } else {
        console.log('[GroupHandler] No local bots matched from mentions. allMentionedIds:', mentionedIds);
      }
    } else {
      console.log('[GroupHandler] allowBotAtMembers is OFF for channel:', channelId);
    }

    // The reply stored, posted and the bot's work ended: one store update.
    batchUpdates(() => {
      const now = this.deps.now();
      this.state.addServerMessage(channelId, {
        id: messageId,
        content: cleanContent,
        senderId: botId,
        senderName,
        senderAvatar,
        senderType: 'bot',
        timestamp: now,
        status: 'confirmed',
        mentionedIds,
        mentions: mentions.length > 0 ? mentions : undefined,
      });
      const wire: OutgoingMessage = {
        type: 'sync_message',
        message_id: messageId,
        channel_id: channelId,
        bot_id: botId,
        sender_id: botId,
        sender_type: 'bot',
        sender_name: senderName,
        sender_avatar: senderAvatar,
        content: cleanContent,
        timestamp: now,
        mentioned_ids: mentionedIds,
      };
      if (mentions.length > 0) {
        wire.mentions = mentions.map((m) => ({ user_id: m.userId, name: m.name, offset: m.offset, length: m.length }));
      }
      this.deps.send(wire);

      if (hasContinue) {
        this.state.setBotThinkingBots(channelId, [botId]);
      } else {
        this.state.removeBotThinking(channelId, botId);
        this.state.removeBotSessions([botId]);
        if ((this.state.botThinkingBots[channelId]?.length ?? 0) === 0) this.state.clearChannelEventFeedback(channelId);
      }
    });
    console.log('[GroupHandler] Agent response displayed and synced:', messageId);
  }

  /** The channel members mentioned by "@name" or "@id" tokens of a reply. */
  async extractMentionedIds(text: string, channelId: string): Promise<{ mentionedIds: string[]; mentions: MentionSpan[] }> {
    const tokens: { token: string; offset: number; length: number }[] = [];
    const seen = new Set<string>();
    for (const m of text.matchAll(MENTION_TOKEN)) {
      if (seen.has(m[1])) continue;
      seen.add(m[1]);
      tokens.push({ token: m[1], offset: m.index ?? 0, length: m[0].length });
    }
    const mentionedIds: string[] = [];
    const mentions: MentionSpan[] = [];
    if (tokens.length === 0) return { mentionedIds, mentions };
    try {
      const members = (await this.deps.cloud.getChannelMembers(channelId)).map((m) => ({
        id: String(m.member_id ?? m.user_id ?? ''),
        name: String(m.name ?? m.username ?? ''),
      }));
      console.log(
        '[GroupHandler] Mention candidates:',
        tokens.map((t) => t.token),
        members.slice(0, 20).map((m) => `${m.name}(${m.id})`),
      );
      for (const t of tokens) {
        const lower = t.token.toLowerCase();
        const member = members.find((m) => m.id === t.token || m.name.toLowerCase() === lower);
        if (!member || mentionedIds.includes(member.id)) continue;
        mentionedIds.push(member.id);
        mentions.push({ userId: member.id, name: member.name, offset: t.offset, length: t.length });
      }
    } catch (e) {
      console.warn('[GroupHandler] Failed to read channel members for mentions:', e);
    }
    return { mentionedIds, mentions };
  }
}
