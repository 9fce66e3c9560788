// The web front end's one wrapper of the native gateway commands and events. The native side owns
// the gateway connection; this object connects it, follows its state, routes gateway events to
// their handlers and sends agent chats, question answers and session resets.
import { getGatewayToken, GATEWAY_WS_URL } from '../cloud';
import { invoke, listen, type UnlistenFn } from '../native';
import { errorText } from '../shared';
import { agentSessionKey } from './sessionKey';

/**
 * The gateway connection's state, the one type for it on the page. The bridge moves between
 * "disconnected", "connecting", "authenticated" and "error"; "authenticating" is the native side's
 * step between the two, which the status indicator shows as pending should it ever be reported.
 */
export type GatewayState = 'disconnected' | 'connecting' | 'authenticating' | 'authenticated' | 'error';

export interface GatewayConfig {
  url: string;
  token: string;
}

/** The payload of a "session.message" gateway event. */
export interface SessionMessagePayload {
  sessionKey?: string;
  state?: string;
  message?: { role?: string; content?: unknown };
  [key: string]: unknown;
}

export interface QuestionItem {
  questionId: string;
  question: string;
  header?: string;
  options?: { label: string }[];
  isSecret?: boolean;
  secretStore?: { name?: string; reason?: string; allowedHosts?: string[] };
  secretStoreExisting?: boolean;
}

/** The payload of a "question.requested" gateway event. */
export interface QuestionRecord {
  id: string;
  sessionKey?: string;
  agentId?: string;
  questions: QuestionItem[];
}

export interface ChatRequest {
  agentId: string;
  message: string;
  user: string;
  channelId: string;
  /** "group" or "dm"; informative only. */
  channelType?: string;
}

export interface ChatResult {
  sessionKey: string;
  runId: string;
}

type Handler<T = unknown> = (payload: T) => void;

/** The native side and the clock, replaceable in tests. */
export interface GatewayBridgeDeps {
  invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
  listen: (event: string, cb: (e: { payload: unknown }) => void) => UnlistenFn;
  getGatewayToken: () => string;
  now: () => number;
}

const defaultDeps: GatewayBridgeDeps = {
  invoke: (cmd, args) => invoke(cmd, args),
  listen: (event, cb) => listen(event, cb),
  getGatewayToken,
  now: () => Date.now(),
};

const ALREADY_CONNECTED = 'already connected';

function randomHex32(): string {
  const c = globalThis.crypto;
  if (c?.randomUUID) return c.randomUUID().replace(/-/g, '');
  const bytes = new Uint8Array(16);
  c.getRandomValues(bytes);
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export class GatewayBridge {
  static readonly MAX_RECONNECT_DELAY = 10_000;
  static readonly MAX_RECONNECT_ATTEMPTS = 7;
  static readonly STARTUP_WAIT_BASE_SECS = 120;
  static readonly STARTUP_WAIT_STEP_SECS = 60;
  /** How much longer than the native waits the web side waits for connect_gateway. */
  static readonly CONNECT_GRACE_MS = 30_000;

  config: GatewayConfig;
  state: GatewayState = 'disconnected';
  readonly eventHandlers = new Map<string, Set<Handler>>();
  readonly messageHandlers = new Map<string, Set<Handler<SessionMessagePayload>>>();
  readonly sessionToChannel = new Map<string, string>();
  readonly subscribedSessions = new Set<string>();
  readonly stateCallbacks = new Set<(state: GatewayState) => void>();
  unlisteners: UnlistenFn[] = [];
  reconnectAttempt = 0;
  reconnectTimer: ReturnType<typeof setTimeout> | null = null;

  private readonly deps: GatewayBridgeDeps;
  /** Time part of the last run id: run ids strictly increase even within one millisecond. */
  private lastRunTime = 0;

  constructor(config: Partial<GatewayConfig> = {}, deps: Partial<GatewayBridgeDeps> = {}) {
    this.deps = { ...defaultDeps, ...deps };
    this.config = { url: config.url ?? GATEWAY_WS_URL, token: config.token ?? '' };
  }

  getState(): GatewayState {
    return this.state;
  }

  isReady(): boolean {
    return this.state === 'authenticated';
  }

  onStateChange(listener: (state: GatewayState) => void): () => void {
    this.stateCallbacks.add(listener);
    return () => this.stateCallbacks.delete(listener);
  }

  private setState(state: GatewayState): void {
    this.state = state;
    for (const cb of [...this.stateCallbacks]) {
      try {
        cb(state);
      } catch (e) {
        console.error('[Gateway] State listener failed:', e);
      }
    }
  }

  /** `startup_wait_secs` of the next connect: 120, 180, 240, ... */
  startupWaitSecs(): number {
    return GatewayBridge.STARTUP_WAIT_BASE_SECS + this.reconnectAttempt * GatewayBridge.STARTUP_WAIT_STEP_SECS;
  }

  async connect(options: Partial<GatewayConfig> = {}): Promise<void> {
    if (this.state === 'authenticated') {
      console.log('[Gateway] Already connected');
      return;
    }
    if (this.state === 'connecting') {
      console.log('[Gateway] Already connecting, skip');
      return;
    }
    this.config = { ...this.config, ...options };
    this.setState('connecting');
    if (this.unlisteners.length === 0) this.setupListeners();

    const startupWaitSecs = this.startupWaitSecs();
    const args: Record<string, unknown> = { url: this.config.url, startup_wait_secs: startupWaitSecs };
    const stored = this.deps.getGatewayToken();
    if (stored) {
      this.config.token = stored;
      args.token = stored;
    } else if (this.config.token.trim() !== '') {
      args.token = this.config.token;
    }

    let timer: ReturnType<typeof setTimeout> | undefined;
    const timeout = new Promise<never>((_, reject) => {
      timer = setTimeout(
        () => reject(new Error('connect_gateway timeout')),
        startupWaitSecs * 1000 + GatewayBridge.CONNECT_GRACE_MS,
      );
    });
    try {
      const result = await Promise.race([this.deps.invoke('connect_gateway', args), timeout]);
      console.log('[Gateway] Connect result:', result);
      this.reconnectAttempt = 0;
      // The native side emits no "gateway:connected" for a connection it already holds.
      if (result === ALREADY_CONNECTED && this.getState() === 'connecting') this.setState('authenticated');
    } catch (e) {
      console.error('[Gateway] Connect failed:', errorText(e));
      this.setState('error');
      this.scheduleReconnect();
      throw e instanceof Error ? e : new Error(errorText(e), { cause: e });
    } finally {
      clearTimeout(timer);
    }
  }

  async disconnect(): Promise<void> {
    this.cancelReconnect();
    this.resetSessionState();
    try {
      await this.deps.invoke('disconnect_gateway');
    } catch {
      // nothing to disconnect, or the native side is gone: the outcome is the same
    }
    this.removeListeners();
    this.setState('disconnected');
  }

  private removeListeners(): void {
    for (const un of this.unlisteners) un();
    this.unlisteners = [];
  }

  private setupListeners(): void {
    this.removeListeners();
    this.unlisteners.push(
      this.deps.listen('gateway:connected', (e) => {
        console.log('[Gateway] Connected:', e.payload);
        this.setState('authenticated');
      }),
      this.deps.listen('gateway:disconnected', (e) => {
        console.log('[Gateway] Disconnected:', e.payload);
        this.resetSessionState();
        this.setState('disconnected');
        this.scheduleReconnect();
      }),
      this.deps.listen('gateway:error', (e) => {
        console.error('[Gateway] Error:', typeof e.payload === 'string' ? e.payload : JSON.stringify(e.payload));
        this.resetSessionState();
        this.setState('error');
        this.scheduleReconnect();
      }),
      this.deps.listen('gateway:event', (e) => this.handleGatewayEvent(e.payload)),
    );
  }

  private cancelReconnect(): void {
    if (this.reconnectTimer !== null) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }

  /**
   * One reconnect per failed attempt: a second report of the same failure (an error event and the
   * failed command) finds the reconnect already pending and changes nothing.
   */
  scheduleReconnect(): void {
    if (this.reconnectTimer !== null) return;
    if (this.reconnectAttempt >= GatewayBridge.MAX_RECONNECT_ATTEMPTS) {
      console.warn('[Gateway] Max reconnect attempts reached, giving up');
      return;
    }
    this.reconnectAttempt += 1;
    console.log(
      `[Gateway] Reconnecting in ${GatewayBridge.MAX_RECONNECT_DELAY / 1000}s (attempt ${this.reconnectAttempt}/${GatewayBridge.MAX_RECONNECT_ATTEMPTS})`,
    );
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      if (this.state === 'disconnected' || this.state === 'error') {
        this.connect().catch((e) => console.error('[Gateway] Reconnect failed:', errorText(e)));
      }
    }, GatewayBridge.MAX_RECONNECT_DELAY);
  }

  resetSessionState(): void {
    console.log(`[Gateway] Resetting session state (subscribed: ${this.subscribedSessions.size})`);
    this.subscribedSessions.clear();
    this.sessionToChannel.clear();
  }

  async request<T = unknown>(method: string, params: Record<string, unknown> = {}): Promise<T> {
    if (!this.isReady()) throw new Error('Gateway not connected');
    try {
      return (await this.deps.invoke('gateway_rpc', { method, params })) as T;
    } catch (e) {
      throw new Error(`RPC ${method}: ${errorText(e)}`, { cause: e });
    }
  }

  on<T = unknown>(eventName: string, handler: Handler<T>): () => void {
    let set = this.eventHandlers.get(eventName);
    if (!set) this.eventHandlers.set(eventName, (set = new Set()));
    set.add(handler as Handler);
    return () => {
      set.delete(handler as Handler);
    };
  }

  subscribeToChannel(channelId: string, handler: Handler<SessionMessagePayload>): () => void {
    let set = this.messageHandlers.get(channelId);
    if (!set) this.messageHandlers.set(channelId, (set = new Set()));
    set.add(handler);
    return () => {
      set.delete(handler);
    };
  }

  onQuestionRequested(handler: Handler<QuestionRecord>): () => void {
    return this.on('question.requested', handler);
  }

  private callSafely<T>(handler: Handler<T>, payload: T): void {
    try {
      const r = handler(payload) as unknown;
      if (r instanceof Promise) r.catch((e) => console.error('[Gateway] Handler failed:', e));
    } catch (e) {
      console.error('[Gateway] Handler failed:', e);
    }
  }

  handleGatewayEvent(frame: unknown): void {
    if (frame === null || typeof frame !== 'object') return;
    const f = frame as { type?: unknown; event?: unknown; payload?: unknown };
    if (f.type !== 'event') return;
    const name = typeof f.event === 'string' ? f.event : 'unknown';
    for (const h of [...(this.eventHandlers.get(name) ?? [])]) this.callSafely(h, f.payload);

    if (name === 'session.message' && f.payload !== null && typeof f.payload === 'object') {
      const p = f.payload as SessionMessagePayload;
      const content = p.message?.content;
      console.log('[Gateway] session.message event:', {
        sessionKey: p.sessionKey,
        role: p.message?.role,
        contentLength: typeof content === 'string' ? content.length : 0,
        state: p.state,
      });
      this.handleSessionMessage(p);
    } else if (name === 'session.ended') {
      console.log('[Gateway] session.ended:', f.payload);
    }
  }

  private handleSessionMessage(payload: SessionMessagePayload): void {
    if (payload.message?.role !== 'assistant') return;
    const content = payload.message.content;
    console.log(
      `[Gateway] Session message (assistant ${payload.state === 'delta' ? 'delta' : 'final'}):`,
      payload.sessionKey,
      typeof content === 'string' ? content.slice(0, 50) : '',
    );
    const channelId = payload.sessionKey ? this.sessionToChannel.get(payload.sessionKey) : undefined;
    if (channelId === undefined) return;
    const handlers = [...(this.messageHandlers.get(channelId) ?? [])];
    console.log('[Gateway] Dispatching to channel', channelId, handlers.length);
    for (const h of handlers) this.callSafely(h, payload);
  }

  /** A run id "<channel>-<ms>", strictly increasing over the bridge's life. */
  private nextRunId(channelId: string): string {
    const t = Math.max(this.deps.now(), this.lastRunTime + 1);
    this.lastRunTime = t;
    return `${channelId}-${t}`;
  }

  async chat({ agentId, message, user, channelId }: ChatRequest): Promise<ChatResult> {
    const sessionKey = agentSessionKey(agentId, user);
    this.sessionToChannel.set(sessionKey, channelId);
    if (!this.subscribedSessions.has(sessionKey)) {
      try {
        await this.request('sessions.messages.subscribe', { key: sessionKey });
        this.subscribedSessions.add(sessionKey);
        console.log('[Gateway] Subscribed:', sessionKey);
      } catch (e) {
        console.warn('[Gateway] Subscribe (non-fatal):', errorText(e));
      }
    }
    const runId = this.nextRunId(channelId);
    await this.request('chat.send', { sessionKey, message, idempotencyKey: runId });
    console.log('[Gateway] Chat sent, sessionKey:', sessionKey, runId);
    return { sessionKey, runId };
  }

  /** Answers an agent's question; `answers` maps question ids to answer texts. */
  async resolveQuestion(
    id: string,
    answers: Record<string, string[]>,
    resolvedBy = 'plain-text',
    allowedHosts?: string[],
  ): Promise<unknown> {
    const params: Record<string, unknown> = { id, answers: { answers } };
    if (Array.isArray(allowedHosts) && allowedHosts.length > 0) params.secretStoreAllowedHosts = allowedHosts;
    params.resolvedBy = resolvedBy;
    params.resolutionId = randomHex32();
    return this.request('question.resolve', params);
  }

  async cancelQuestion(id: string, resolvedBy = 'plain-text'): Promise<unknown> {
    return this.request('question.resolve', { id, cancel: true, resolvedBy });
  }

  private forgetSession(sessionKey: string): void {
    this.subscribedSessions.delete(sessionKey);
    this.sessionToChannel.delete(sessionKey);
  }

  async resetSession(sessionKey: string): Promise<void> {
    try {
      await this.request('sessions.reset', { key: sessionKey });
    } catch (e) {
      console.warn('[Gateway] sessions.reset failed, fallback to sessions.delete:', errorText(e));
      await this.request('sessions.delete', { key: sessionKey, deleteTranscript: true, emitLifecycleHooks: false });
    }
    this.forgetSession(sessionKey);
    console.log('[Gateway] Session reset:', sessionKey);
  }

  /** The text of a session message payload. */
  static extractContent(payload: unknown): string {
    if (payload === null || typeof payload !== 'object') return '';
    const content = (payload as SessionMessagePayload).message?.content;
    if (typeof content === 'string') return content;
    if (Array.isArray(content)) {
      const text = content
        .filter((p) => p && typeof p === 'object' && p.type === 'text' && typeof p.text === 'string')
        .map((p) => p.text as string)
        .join('');
      if (text) return text;
      if (content.length === 1 && content[0] && typeof content[0].text === 'string') return content[0].text;
      return '';
    }
    if (content && typeof content === 'object' && typeof (content as { text?: unknown }).text === 'string') {
      return (content as { text: string }).text;
    }
    return '';
  }
}

/** The one bridge of the web front end. */
export const gatewayBridge = new GatewayBridge({ url: GATEWAY_WS_URL, token: getGatewayToken() });
