// Answers messages that followers send to a WeChat official account bound to one of the user's
// bots: the cloud pushes them as "mp_message", the bot's local agent answers, and the answer goes
// back as "mp_reply" within 120 s. A message that arrives while the gateway is away is held for
// at most that long and relayed once it is back; one that waited longer, or a run the gateway took
// with it, is answered with an error so that the follower is not left waiting.
import type { AgentBinding } from '../cloud';
import { checkBinding } from './binding';
import { NO_REPLY } from './dmText';
import { isRepeatedFinalReply, type LastReplies } from './finalReplies';
import { GatewayBridge, type ChatRequest, type ChatResult, type SessionMessagePayload } from './gatewayBridge';
import { HeldMessages, type GatewayStates } from './heldMessages';
import type { MpMessageRecord, OutgoingMessage } from './wireMessages';
import { mpConversation } from './sessionKey';

export interface MpHandlerDeps {
  bridge: GatewayStates & {
    isReady(): boolean;
    subscribeToChannel(channelId: string, handler: (payload: SessionMessagePayload) => void): () => void;
    chat(request: ChatRequest): Promise<ChatResult>;
  };
  cloud: { getBotAgentBinding(botId: string): Promise<AgentBinding> };
  localBots: { has(botId: string): boolean };
  machineHash: () => Promise<string>;
  send: (message: OutgoingMessage) => void;
  now: () => number;
}

export const MP_REPLY_TIMEOUT_MS = 120_000;

export class MpHandler {
  readonly pending = new Map<string, string>();
  readonly subscribed = new Set<string>();
  readonly lastReplies: LastReplies = new Map();
  readonly timers = new Map<string, ReturnType<typeof setTimeout>>();
  readonly held: HeldMessages;
  private readonly removers: (() => void)[] = [];

  constructor(private readonly deps: MpHandlerDeps) {
    this.held = new HeldMessages('MpHandler', deps.now, MP_REPLY_TIMEOUT_MS);
    this.removers.push(this.held.followGateway(deps.bridge, () => this.answerLostRuns()));
  }

  /** The runs in flight ended with the gateway: their followers get an error now, not a time-out later. */
  private answerLostRuns(): void {
    for (const [channelKey, mpMsgId] of this.pending) {
      console.warn('[MpHandler] Run lost with the gateway, answered with an error:', { mpMsgId, channelKey });
      this.clearTimer(channelKey);
      this.pending.delete(channelKey);
      this.sendMpReply(mpMsgId, '', 'agent error');
    }
  }

  dispose(): void {
    for (const r of this.removers.splice(0)) r();
    for (const t of this.timers.values()) clearTimeout(t);
    this.timers.clear();
  }

  sendMpReply(mpMsgId: string, content: string, error?: string): void {
    const message: OutgoingMessage = { type: 'mp_reply', mp_msg_id: mpMsgId, content };
    if (error) message.error = error;
    this.deps.send(message);
  }

  private clearTimer(channelKey: string): void {
    const t = this.timers.get(channelKey);
    if (t !== undefined) clearTimeout(t);
    this.timers.delete(channelKey);
  }

  async handleMpMessage(record: MpMessageRecord): Promise<void> {
    if (!record.mp_msg_id || !record.content) return;

    let agentId: string;
    try {
      const machineHash = await this.deps.machineHash();
      const binding = await this.deps.cloud.getBotAgentBinding(record.bot_id);
      const verdict = checkBinding(binding, record.bot_id, machineHash, (id) => this.deps.localBots.has(id));
      if (!verdict.ok) {
        if (verdict.reason === 'unbound') console.warn('[MpHandler] bot not bound, skip:', record.bot_id);
        else console.log('[MpHandler] bot on remote device, skip:', binding?.device_id || '(none)');
        return;
      }
      // The agent is the one the binding names; the record's own agent id is only informative.
      agentId = verdict.agentId;
      if (record.agent_id && record.agent_id !== agentId) {
        console.warn('[MpHandler] record agent differs from binding, using binding:', record.agent_id, agentId);
      }
    } catch (e) {
      console.warn('[MpHandler] binding lookup failed, skip:', e);
      return;
    }

    if (!this.deps.bridge.isReady()) {
      this.held.hold(
        record.mp_msg_id,
        () => this.relay(record, agentId),
        () => this.sendMpReply(record.mp_msg_id, '', 'timeout'),
      );
      return;
    }
    await this.relay(record, agentId);
  }

  private async relay(record: MpMessageRecord, agentId: string): Promise<void> {
    const channelKey = record.channel_key;
    try {
      if (!this.subscribed.has(channelKey)) {
        this.subscribed.add(channelKey);
        this.removers.push(
          this.deps.bridge.subscribeToChannel(channelKey, (payload) => this.handleMpReply(channelKey, payload)),
        );
      }
      this.pending.set(channelKey, record.mp_msg_id);
      await this.deps.bridge.chat({
        agentId,
        message: record.content,
        user: mpConversation(channelKey),
        channelType: 'dm',
        channelId: channelKey,
      });
      console.log('[MpHandler] agent chat sent:', record.mp_msg_id, channelKey);
      this.clearTimer(channelKey);
      this.timers.set(
        channelKey,
        setTimeout(() => {
          this.timers.delete(channelKey);
          const waiting = this.pending.get(channelKey);
          if (waiting === undefined) return;
          this.pending.delete(channelKey);
          this.sendMpReply(waiting, '', 'timeout');
        }, MP_REPLY_TIMEOUT_MS),
      );
    } catch (e) {
      console.error('[MpHandler] handleMpMessage failed:', e);
      if (this.pending.get(channelKey) === record.mp_msg_id) this.pending.delete(channelKey);
      this.sendMpReply(record.mp_msg_id, '', 'agent error');
    }
  }

  handleMpReply(channelKey: string, payload: SessionMessagePayload): void {
    const mpMsgId = this.pending.get(channelKey);
    if (mpMsgId === undefined) return;
    const text = GatewayBridge.extractContent(payload);
    const isFinal = payload.state !== 'delta';
    if (!text || !isFinal) return;
    if (isRepeatedFinalReply(this.lastReplies, payload.sessionKey, text, isFinal, this.deps.now())) return;
    this.clearTimer(channelKey);
    this.pending.delete(channelKey);
    if (text.trim() === NO_REPLY) return;
    this.sendMpReply(mpMsgId, text);
  }
}
