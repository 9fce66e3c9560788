// Test helpers of the relay: a fake native side for the gateway bridge, a fake WebSocket, and a
// fake gateway bridge for the relay handlers. Used by the tests beside the code only.
import { vi } from 'vitest';
import type { ChatRequest, GatewayBridgeDeps, GatewayState, QuestionRecord, SessionMessagePayload } from './gatewayBridge';
import type { SocketLike } from './serverSync';

type Listener = (e: { payload: unknown }) => void;

export function fakeNative(commands: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  const listeners = new Map<string, Set<Listener>>();
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const deps: GatewayBridgeDeps = {
    invoke: async (cmd, args = {}) => {
      calls.push({ cmd, args });
      const h = commands[cmd];
      if (!h) throw `Command ${cmd} not found`;
      return h(args);
    },
    listen: (event, cb) => {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(cb);
      return () => listeners.get(event)?.delete(cb);
    },
    getGatewayToken: () => '',
    now: () => Date.now(),
  };
  return {
    deps,
    calls,
    commands,
    emit: (event: string, payload: unknown) => listeners.get(event)?.forEach((cb) => cb({ payload })),
    listening: (event: string) => (listeners.get(event)?.size ?? 0) > 0,
  };
}

export class FakeSocket implements SocketLike {
  static instances: FakeSocket[] = [];
  readyState = 0;
  sent: unknown[] = [];
  onopen: ((ev: unknown) => void) | null = null;
  onclose: ((ev: unknown) => void) | null = null;
  onerror: ((ev: unknown) => void) | null = null;
  onmessage: ((ev: { data: unknown }) => void) | null = null;
  closed = false;

  constructor(readonly url: string) {
    FakeSocket.instances.push(this);
  }
  send(data: string): void {
    this.sent.push(JSON.parse(data));
  }
  close(): void {
    this.closed = true;
    this.readyState = 3;
  }
  open(): void {
    this.readyState = 1;
    this.onopen?.({});
  }
  drop(): void {
    this.readyState = 3;
    this.onclose?.({});
  }
  receive(message: unknown): void {
    this.onmessage?.({ data: JSON.stringify(message) });
  }
  static last(): FakeSocket {
    return FakeSocket.instances[FakeSocket.instances.length - 1];
  }
}

/** Connects the cloud socket for a user and opens its fake WebSocket at once. */
export function openFakeSocket(sync: { connect(userId: string, machineHash: string): void }, userId: string, machineHash: string) {
  sync.connect(userId, machineHash);
  const socket = FakeSocket.last();
  socket.open();
  return socket;
}

/** A stand-in for the gateway bridge as the relay handlers use it. */
export function fakeRelayBridge() {
  const channelHandlers = new Map<string, Set<(p: SessionMessagePayload) => void>>();
  const questionHandlers = new Set<(r: QuestionRecord) => void>();
  const stateListeners = new Set<(s: GatewayState) => void>();
  let run = 0;
  const bridge = {
    ready: true,
    isReady: () => bridge.ready,
    subscribeToChannel: vi.fn((channelId: string, handler: (p: SessionMessagePayload) => void) => {
      if (!channelHandlers.has(channelId)) channelHandlers.set(channelId, new Set());
      channelHandlers.get(channelId)!.add(handler);
      return () => channelHandlers.get(channelId)?.delete(handler);
    }),
    chat: vi.fn(async ({ agentId, user, channelId }: ChatRequest) => ({
      sessionKey: `agent:${agentId.replace(/^openclaw[/-]/, '')}:${user}`,
      runId: `${channelId}-${++run}`,
    })),
    resolveQuestion: vi.fn(async () => 'ok'),
    cancelQuestion: vi.fn(async () => 'ok'),
    resetSession: vi.fn(async () => {}),
    onQuestionRequested: (h: (r: QuestionRecord) => void) => {
      questionHandlers.add(h);
      return () => questionHandlers.delete(h);
    },
    onStateChange: (l: (s: GatewayState) => void) => {
      stateListeners.add(l);
      return () => stateListeners.delete(l);
    },
    /** Delivers a session message (as the gateway sent it, well-formed or not) to a channel's handlers. */
    deliver: (channelId: string, payload: unknown) =>
      channelHandlers.get(channelId)?.forEach((h) => h(payload as SessionMessagePayload)),
    ask: (record: unknown) => questionHandlers.forEach((h) => h(record as QuestionRecord)),
    setState: (s: GatewayState) => stateListeners.forEach((l) => l(s)),
    handlerCount: (channelId: string) => channelHandlers.get(channelId)?.size ?? 0,
  };
  return bridge;
}

/** Silences the relay's log lines for one test (restored with the other mocks). */
export function quietConsole(): void {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
}

/** Lets pending promise callbacks run (works with fake timers too). */
export async function flush(rounds = 5): Promise<void> {
  for (let i = 0; i < rounds; i++) await Promise.resolve();
}
