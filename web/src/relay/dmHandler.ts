// Relays a direct message between a person and one of this machine's bots to the bot's local
// agent and posts the agent's reply into the DM as the bot. Also carries the agent's questions to
// the person (secret questions through the secret dialog), hands logistics queries to the cloud's
// logistics account and routes its results back, and resets stuck conversations.
import { hasBotIdLength, isLogisticsAccount, LOGISTICS_ACCOUNT_ID } from '../cloud';
import type { AgentBinding, BotAccount, CloudRecord } from '../cloud';
import { randomBase36 } from '../shared';
import { batchUpdates, type AppStore } from '../store';
import { checkBinding } from './binding';
import { isRepeatedFinalReply, type LastReplies } from './finalReplies';
import {
  formatQuestions,
  isLogisticsQuery,
  isRunFailure,
  logisticsResultId,
  LOGISTICS_RESULT_PREFIX,
  normalizeUploadUrl,
  NO_REPLY,
  parseAnswers,
  rewriteImageMessage,
  RUN_FAILURE_HINT,
  withRequestId,
} from './dmText';
import {
  GatewayBridge,
  type ChatRequest,
  type ChatResult,
  type GatewayState,
  type QuestionItem,
  type QuestionRecord,
  type SessionMessagePayload,
} from './gatewayBridge';
import { HeldMessages } from './heldMessages';
import type { OutgoingMessage } from './wireMessages';
import { dmConversation } from './sessionKey';
import { TimedKeys } from './timedKeys';
import { known } from './settled';

export interface DMBridge {
  isReady(): boolean;
  subscribeToChannel(channelId: string, handler: (payload: SessionMessagePayload) => void): () => void;
  chat(request: ChatRequest): Promise<ChatResult>;
  resolveQuestion(id: string, answers: Record<string, string[]>, resolvedBy?: string, allowedHosts?: string[]): Promise<unknown>;
  resetSession(sessionKey: string): Promise<void>;
  onQuestionRequested(handler: (record: QuestionRecord) => void): () => void;
  onStateChange(listener: (state: GatewayState) => void): () => void;
}

export interface DMHandlerDeps {
  bridge: DMBridge;
  store: { getState: () => AppStore };
  cloud: {
    getDmChannelMembers(channelId: string): Promise<CloudRecord[]>;
    getBotAgentBinding(botId: string): Promise<AgentBinding>;
    getAllBots(userId: string): Promise<BotAccount[]>;
    findOrCreateDM(userId: string, targetId: string): Promise<{ dm_id?: string } | undefined>;
    generateMessageId(): string;
  };
  localBots: { has(botId: string): boolean };
  /** The machine hash as the native command answers it; the empty text when it fails. */
  machineHash: () => Promise<string>;
  send: (message: OutgoingMessage) => void;
  cloudBaseUrl: string;
  now: () => number;
}

interface SessionMeta {
  channelId: string;
  botId: string;
  agentId: string;
}

interface PendingQuestion {
  questionRecordId: string;
  questions: QuestionItem[];
}

interface LogisticsRequest {
  originChannel: string;
  /** The bot's conversation with the logistics account, known once it has been opened. */
  dmId: string | null;
}

export const THINKING_TIMEOUT_MS = 300_000;
const SENT_ID_WINDOW_MS = 30_000;
const RECENT_DM_WINDOW_MS = 10_000;

export class DMHandler {
  readonly subscriptions = new Map<string, () => void>();
  readonly rememberedDMs = new Map<string, string>();
  readonly thinkingTimers = new Map<string, ReturnType<typeof setTimeout>>();
  readonly sessionMeta = new Map<string, SessionMeta>();
  readonly pendingQuestions = new Map<string, PendingQuestion>();
  readonly sentIds: TimedKeys;
  readonly lastReplies: LastReplies = new Map();
  readonly logisticsRequests = new Map<string, LogisticsRequest>();
  readonly recentDMs: TimedKeys;
  readonly held: HeldMessages;
  private readonly removers: (() => void)[] = [];

  constructor(private readonly deps: DMHandlerDeps) {
    this.sentIds = new TimedKeys(SENT_ID_WINDOW_MS, 200, deps.now);
    this.recentDMs = new TimedKeys(RECENT_DM_WINDOW_MS, 100, deps.now);
    this.held = new HeldMessages('DMHandler', deps.now);
    this.removers.push(
      deps.bridge.onQuestionRequested((record) => {
        this.handleQuestionRequested(record).catch((e) => console.error('[DMHandler] question.requested failed:', e));
      }),
      this.held.followGateway(deps.bridge, () => this.clearLostRuns(), () => this.restoreSubscriptions()),
    );
  }

  /** Removes the listeners and timers (tests). */
  dispose(): void {
    for (const r of this.removers.splice(0)) r();
    for (const t of this.thinkingTimers.values()) clearTimeout(t);
    this.thinkingTimers.clear();
  }

  private get state(): AppStore {
    return this.deps.store.getState();
  }

  // ---- ids the relay posted ----

  markSentId(messageId: string): void {
    const now = this.deps.now();
    this.sentIds.record(messageId, now);
  }

  wasSentByRelay(messageId: string): boolean {
    const t = this.sentIds.get(messageId);
    if (t === undefined) return false;
    if (this.deps.now() - t < SENT_ID_WINDOW_MS) return true;
    this.sentIds.delete(messageId);
    return false;
  }

  // ---- working state ----

  private clearThinkingTimer(channelId: string): void {
    const t = this.thinkingTimers.get(channelId);
    if (t !== undefined) clearTimeout(t);
    this.thinkingTimers.delete(channelId);
  }

  private clearWorking(channelId: string): void {
    batchUpdates(() => {
      const s = this.state;
      s.setBotThinking(channelId, false);
      for (const bot of s.botThinkingBots[channelId] ?? []) this.state.removeBotThinking(channelId, bot);
      this.state.clearChannelEventFeedback(channelId);
    });
  }

  private startWorking(channelId: string, botId: string): void {
    batchUpdates(() => {
      this.state.setBotThinking(channelId, true);
      this.state.setBotThinkingBots(channelId, [botId]);
    });
    this.clearThinkingTimer(channelId);
    this.thinkingTimers.set(
      channelId,
      setTimeout(() => {
        this.thinkingTimers.delete(channelId);
        console.log('[DMHandler] Thinking timeout for channel:', channelId);
        this.clearWorking(channelId);
      }, THINKING_TIMEOUT_MS),
    );
  }

  /** The runs in flight ended with the gateway: their conversations stop showing as working. */
  private clearLostRuns(): void {
    for (const [sessionKey, { channelId, botId }] of this.sessionMeta) {
      if (!this.state.botThinkingChannels[channelId]) continue;
      console.warn('[DMHandler] Run lost with the gateway, working state cleared:', { channelId, botId, sessionKey });
      this.clearWorking(channelId);
      this.clearThinkingTimer(channelId);
    }
  }

  private subscribeDMChannel(channelId: string, botId: string): void {
    this.rememberedDMs.set(channelId, botId);
    if (this.subscriptions.has(channelId)) return;
    const remove = this.deps.bridge.subscribeToChannel(channelId, (payload) => {
      this.handleDMReply(channelId, this.rememberedDMs.get(channelId) ?? botId, payload).catch((e) =>
        console.error('[DMHandler] Reply failed:', e),
      );
    });
    this.subscriptions.set(channelId, remove);
  }

  private restoreSubscriptions(): void {
    console.log('[DMHandler] Gateway reconnected, restoring subscriptions');
    for (const channelId of this.subscriptions.keys()) {
      this.clearWorking(channelId);
      this.clearThinkingTimer(channelId);
    }
    this.sessionMeta.clear();
    for (const remove of this.subscriptions.values()) remove();
    this.subscriptions.clear();
    for (const [channelId, botId] of this.rememberedDMs) this.subscribeDMChannel(channelId, botId);
  }

  // ---- incoming ----

  private isDuplicateDM(channelId: string, content: string): boolean {
    const now = this.deps.now();
    const key = `${channelId}:${normalizeUploadUrl(content, this.deps.cloudBaseUrl)}`;
    const last = this.recentDMs.get(key);
    if (last !== undefined && now - last < RECENT_DM_WINDOW_MS) return true;
    this.recentDMs.record(key, now);
    return false;
  }

  private async countDmBots(channelId: string): Promise<number> {
    try {
      return (await this.deps.cloud.getDmChannelMembers(channelId)).filter((m) => m.member_type === 'bot').length;
    } catch (e) {
      console.warn('[DMHandler] Failed to count DM bots:', e);
      return 0;
    }
  }

  async handleDMMessage(channelId: string, content: string, suggestedBotId: string, senderId: string): Promise<void> {
    if (!this.deps.bridge.isReady()) {
      this.held.hold(channelId, () => this.handleDMMessage(channelId, content, suggestedBotId, senderId));
      return;
    }
    try {
      if (this.isDuplicateDM(channelId, content)) {
        console.log('[DMHandler] Skipping deduped DM message:', channelId);
        return;
      }

      let botId = suggestedBotId && hasBotIdLength(suggestedBotId) ? suggestedBotId : '';
      let members: CloudRecord[] | null = null;
      if (!botId) {
        members = await this.deps.cloud.getDmChannelMembers(channelId);
        const bot = members.find((m) => m.member_type === 'bot');
        if (!bot) {
          console.log('[DMHandler] No bot found in DM channel members');
          return;
        }
        botId = String(bot.user_id);
      }
      let botCount = members
        ? members.filter((m) => m.member_type === 'bot').length
        : await this.countDmBots(channelId);
      if (botCount === 0 && hasBotIdLength(botId)) botCount = 1;
      if (botCount > 1) {
        console.log('[DMHandler] Multi-bot channel, skipping auto-send. Delegating to mention path.');
        return;
      }
      if (botCount === 0) {
        if (this.state.botThinkingChannels[channelId]) this.clearWorking(channelId);
        console.log('[DMHandler] No bots in channel, skipping');
        return;
      }

      this.subscribeDMChannel(channelId, botId);

      const askedBinding = this.deps.cloud.getBotAgentBinding(botId);
      const binding = known(askedBinding)?.value ?? (await askedBinding);
      const askedHash = this.deps.machineHash();
      const machineHash = known(askedHash)?.value ?? (await askedHash);
      const verdict = checkBinding(binding, botId, machineHash, (id) => this.deps.localBots.has(id));
      if (!verdict.ok) {
        if (verdict.reason === 'unbound') console.error('[DMHandler] Bot not bound to any agent:', botId);
        else if (verdict.reason === 'remote') console.log('[DMHandler] Bot on remote device, delegating to server broadcast');
        else console.log('[DMHandler] Bot binding names no device and the bot is not hosted here, skipping:', botId);
        return;
      }

      let target = channelId;
      let message = rewriteImageMessage(content, this.deps.cloudBaseUrl);

      // A logistics result counts only from the logistics account, in the conversation opened for it.
      const resultId = logisticsResultId(content);
      const request = resultId ? this.logisticsRequests.get(resultId) : undefined;
      if (resultId && request && isLogisticsAccount(senderId) && request.dmId === channelId) {
        target = request.originChannel;
        message = `${LOGISTICS_RESULT_PREFIX}\n${content}`;
        this.logisticsRequests.delete(resultId);
        console.log('[DMHandler] 物流查询结果路由回原频道:', target);
      }

      this.startWorking(target, botId);

      const pending = this.pendingQuestions.get(target);
      if (pending) {
        this.pendingQuestions.delete(target);
        try {
          await this.deps.bridge.resolveQuestion(
            pending.questionRecordId,
            parseAnswers(pending.questions, content),
            'plain-text',
          );
          console.log('[DMHandler] ask_user answered:', pending.questionRecordId);
          return;
        } catch (e) {
          console.warn('[DMHandler] question.resolve failed, fallback to chat.send:', e);
        }
      }

      const { sessionKey, runId } = await this.deps.bridge.chat({
        agentId: verdict.agentId,
        message,
        user: dmConversation(target),
        channelType: 'dm',
        channelId: target,
      });
      this.sessionMeta.set(sessionKey, { channelId: target, botId, agentId: verdict.agentId });
      batchUpdates(() => {
        this.state.setBotSession(botId, sessionKey);
        if (runId) this.state.setBotRun(botId, runId);
      });
    } catch (e) {
      console.error('[DMHandler] Failed to handle DM message:', e instanceof Error ? e.stack ?? e.message : e);
    }
  }

  // ---- replies ----

  private async botProfile(botId: string): Promise<{ name: string; avatar?: string }> {
    const userId = this.state.serverUser?.id;
    if (!userId) return { name: 'Bot' };
    try {
      const bot = (await this.deps.cloud.getAllBots(userId)).find((b) => String(b.bot_id) === botId);
      if (bot) return { name: bot.name || 'Bot', avatar: bot.avatar_url || undefined };
    } catch (e) {
      console.warn('[DMHandler] getAllBots failed:', e);
    }
    return { name: 'Bot' };
  }

  /** Stores and sends one message of the bot into a conversation. */
  private postAsBot(channelId: string, botId: string, profile: { name: string; avatar?: string }, content: string): string {
    const id = this.deps.cloud.generateMessageId();
    this.markSentId(id);
    const now = this.deps.now();
    this.state.addServerMessage(channelId, {
      id,
      content,
      senderId: botId,
      senderName: profile.name,
      senderAvatar: profile.avatar,
      senderType: 'bot',
      timestamp: now,
      status: 'confirmed',
    });
    this.deps.send({
      type: 'sync_message',
      message_id: id,
      channel_id: channelId,
      bot_id: botId,
      sender_id: botId,
      sender_type: 'bot',
      sender_name: profile.name,
      sender_avatar: profile.avatar,
      content,
      timestamp: now,
      mentioned_ids: [],
    });
    return id;
  }

  async handleDMReply(channelId: string, botId: string, payload: SessionMessagePayload): Promise<void> {
    const text = GatewayBridge.extractContent(payload);
    const sessionKey = payload.sessionKey;
    const isFinal = payload.state !== 'delta';
    if (isRepeatedFinalReply(this.lastReplies, sessionKey, text, isFinal, this.deps.now())) {
      console.log('[DMHandler] Duplicate response from webhook, skipping:', sessionKey);
      return;
    }
    const meta = sessionKey ? this.sessionMeta.get(sessionKey) : undefined;

    if (!text || !isFinal) {
      if (meta) this.startWorking(channelId, meta.botId);
      this.state.addChannelEventFeedback(channelId);
      return;
    }
    if (text.trim() === NO_REPLY) {
      console.log('[DMHandler] NO_REPLY filtered out:', channelId);
      this.clearWorking(channelId);
      this.clearThinkingTimer(channelId);
      return;
    }

    this.state.addChannelEventFeedback(channelId);
    console.log('[DMHandler] Agent response:', { channelId, length: text.length });
    const bot = meta?.botId ?? botId;
    const profile = await this.botProfile(bot);

    if (isLogisticsQuery(text)) {
      console.log('[DMHandler] 检测到物流查询指令，代发到系统号:', channelId);
      await this.forwardLogisticsQuery(bot, profile.name, text, meta?.channelId ?? channelId);
      this.clearWorking(channelId);
      this.state.removeBotSessions([bot]);
      this.clearThinkingTimer(channelId);
      return;
    }

    const target = meta?.channelId ?? channelId;
    // The reply stored and posted, the work ended: one store update.
    batchUpdates(() => {
      this.postAsBot(target, bot, profile, text);
      this.clearWorking(target);
      this.state.removeBotSessions([bot]);
      this.clearThinkingTimer(target);
      console.log('[DMHandler] Agent response synced:', target);

      if (isRunFailure(text)) {
        this.postAsBot(target, bot, profile, RUN_FAILURE_HINT);
        console.log('[DMHandler] Run failed hint appended:', target);
      }
    });
  }

  async forwardLogisticsQuery(botId: string, botName: string, text: string, originChannel: string): Promise<void> {
    const requestId = `lg_${this.deps.now()}_${randomBase36(6)}`;
    try {
      const content = withRequestId(text, requestId);
      this.logisticsRequests.set(requestId, { originChannel, dmId: null });
      const answer = await this.deps.cloud.findOrCreateDM(botId, LOGISTICS_ACCOUNT_ID);
      const dmId = answer?.dm_id ? String(answer.dm_id) : '';
      if (!dmId) {
        console.warn('[DMHandler] find-or-create DM failed:', answer);
        this.logisticsRequests.delete(requestId);
        return;
      }
      this.logisticsRequests.set(requestId, { originChannel, dmId });
      const id = this.deps.cloud.generateMessageId();
      this.markSentId(id);
      this.deps.send({
        type: 'sync_message',
        message_id: id,
        channel_id: dmId,
        bot_id: botId,
        sender_id: botId,
        sender_type: 'bot',
        sender_name: botName,
        content,
        timestamp: this.deps.now(),
        mentioned_ids: [],
      });
      console.log('[DMHandler] 物流查询已代发到 DM:', dmId);
    } catch (e) {
      this.logisticsRequests.delete(requestId);
      console.error('[DMHandler] forwardLogisticsQuery failed:', e);
    }
  }

  // ---- questions ----

  /** The conversation whose session asked: only the session's own meta names it. */
  channelOfQuestion(record: QuestionRecord): SessionMeta | null {
    return record.sessionKey ? this.sessionMeta.get(record.sessionKey) ?? null : null;
  }

  async handleQuestionRequested(record: QuestionRecord): Promise<void> {
    const meta = this.channelOfQuestion(record);
    if (!meta) {
      console.log('[DMHandler] question.requested 无法反查 channelId:', record.id, record.sessionKey, record.agentId);
      return;
    }
    const questions = Array.isArray(record.questions) ? record.questions : [];
    const profile = await this.botProfile(meta.botId);
    const secret = questions.find((q) => q.isSecret);
    if (secret) {
      this.state.setSecretPrompt({
        open: true,
        channelId: meta.channelId,
        botId: meta.botId,
        botName: profile.name,
        botAvatar: profile.avatar ?? '',
        questionRecordId: record.id,
        questionId: secret.questionId,
        secretName: secret.secretStore?.name || secret.header || 'SECRET',
        reason: secret.secretStore?.reason ?? '',
        allowedHosts: Array.isArray(secret.secretStore?.allowedHosts) ? secret.secretStore.allowedHosts : [],
        existing: Boolean(secret.secretStoreExisting),
      });
      console.log('[DMHandler] secret prompt opened:', meta.channelId, record.id);
      return;
    }
    this.postAsBot(meta.channelId, meta.botId, profile, formatQuestions(questions));
    this.clearWorking(meta.channelId);
    this.clearThinkingTimer(meta.channelId);
    this.pendingQuestions.set(meta.channelId, { questionRecordId: record.id, questions });
    console.log('[DMHandler] question.requested delivered:', meta.channelId, record.id);
  }

  // ---- reset ----

  async resetStuckDM(channelId: string): Promise<boolean> {
    const bots: string[] = [];
    let sessions = 0;
    for (const [key, meta] of [...this.sessionMeta]) {
      if (meta.channelId !== channelId) continue;
      sessions += 1;
      if (!bots.includes(meta.botId)) bots.push(meta.botId);
      try {
        await this.deps.bridge.resetSession(key);
      } catch (e) {
        console.warn('[DMHandler] resetSession failed:', key, e);
      }
      this.sessionMeta.delete(key);
    }
    if (bots.length > 0) this.state.removeBotSessions(bots);
    this.clearWorking(channelId);
    this.clearThinkingTimer(channelId);
    console.log('[DMHandler] Manual reset done:', channelId, sessions);
    return sessions > 0;
  }
}
