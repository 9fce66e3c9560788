// The one WebSocket to the cloud community service: opening it for the logged-in user and machine
// ("register" on every open), keep-alive pings (a ping left unanswered until the next one ends the
// connection), reconnects, and the one send path with its queue and duplicate filters. What arrives is parsed and handed to `onMessage` (the dispatch,
// ./serverDispatch); this file knows nothing of what the messages mean.
import type { RecentIds } from './recentIds';
import { textOf } from '../shared';
import { TimedKeys } from './timedKeys';
import type { OutgoingMessage } from './wireMessages';

/** The part of a WebSocket the cloud socket uses. */
export interface SocketLike {
  readyState: number;
  onopen: ((ev: unknown) => void) | null;
  onclose: ((ev: unknown) => void) | null;
  onerror: ((ev: unknown) => void) | null;
  onmessage: ((ev: { data: unknown }) => void) | null;
  send(data: string): void;
  close(): void;
}

const OPEN = 1;

export interface ServerSyncDeps {
  url: string;
  createSocket: (url: string) => SocketLike;
  now: () => number;
  /** Ids sent or accepted lately; every id sent is recorded here. */
  sentIds: RecentIds;
  /** Every parsed message from the cloud, in order of arrival. */
  onMessage: (data: unknown) => Promise<void>;
  /** The socket opened for this user and "register" went out. */
  onOpen: (userId: string) => void;
}

export const PING_INTERVAL_MS = 30_000;
export const RECONNECT_DELAY_MS = 3_000;
export const CONTENT_DUPLICATE_MS = 10_000;
/** Age after which a remembered content is dropped once the map holds more than 100. */
const CONTENT_FORGET_MS = 30_000;

export class ServerSync {
  private socket: SocketLike | null = null;
  private connectionNo = 0;
  private connecting = false;
  private connected = false;
  private queue: OutgoingMessage[] = [];
  private pingTimer: ReturnType<typeof setInterval> | null = null;
  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly recentContents: TimedKeys;
  private readonly connectedListeners = new Set<(connected: boolean) => void>();
  private userId: string | null = null;
  private machineHash: string | null = null;

  constructor(private readonly deps: ServerSyncDeps) {
    this.recentContents = new TimedKeys(CONTENT_FORGET_MS, 100, deps.now);
  }

  isConnected(): boolean {
    return this.connected;
  }

  /** The user the socket is registered for, or null. */
  currentUserId(): string | null {
    return this.userId;
  }

  onConnectedChange(listener: (connected: boolean) => void): () => void {
    this.connectedListeners.add(listener);
    return () => this.connectedListeners.delete(listener);
  }

  private setConnected(on: boolean): void {
    this.connected = on;
    for (const l of [...this.connectedListeners]) l(on);
  }

  // ---- sending ----

  /** The one send path of "register", "sync_message" and "mp_reply". */
  send(message: OutgoingMessage): void {
    const now = this.deps.now();
    const channelId = textOf(message.channel_id);
    const senderId = textOf(message.sender_id);
    const content = textOf(message.content);
    if (channelId && senderId && content) {
      const key = `${channelId}:${senderId}:${content}`;
      const last = this.recentContents.get(key);
      if (last !== undefined && now - last < CONTENT_DUPLICATE_MS) {
        console.log('[ServerSync] Content duplicate, skipping sync:', key.slice(0, 60));
        return;
      }
      this.recentContents.record(key, now);
    }
    if (message.message_id) this.deps.sentIds.mark(textOf(message.message_id));

    if (this.socket && this.socket.readyState === OPEN) {
      this.socket.send(JSON.stringify(message));
    } else {
      console.warn(`[ServerSync] Singleton WebSocket not OPEN (state=${this.socket?.readyState ?? 'none'}), queued`);
      this.queue.push(message);
    }
  }

  /** Messages waiting for the socket to open, in order. */
  pendingMessages(): OutgoingMessage[] {
    return [...this.queue];
  }

  register(userId: string, machineHash: string): void {
    this.send({ type: 'register', user_id: userId, machine_hash: machineHash });
  }

  // ---- the connection ----

  private detachSocket(): void {
    const old = this.socket;
    if (!old) return;
    old.onopen = old.onclose = old.onerror = old.onmessage = null;
    try {
      old.close();
    } catch {
      // already closed
    }
    this.socket = null;
  }

  private stopPing(): void {
    if (this.pingTimer !== null) clearInterval(this.pingTimer);
    this.pingTimer = null;
  }

  private cancelReconnect(): void {
    if (this.reconnectTimer !== null) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }

  /**
   * Ends the socket of the current user: the queue (which holds that user's messages) is dropped,
   * no reconnect follows and no further "register" is sent for that user.
   */
  disconnect(): void {
    if (this.userId !== null) console.log('[ServerSync] Singleton closing for user change or logout');
    this.cancelReconnect();
    this.stopPing();
    this.detachSocket();
    this.queue = [];
    this.connecting = false;
    this.userId = null;
    this.machineHash = null;
    if (this.connected) this.setConnected(false);
  }

  connect(userId: string, machineHash: string): void {
    // A socket registered for another user is not reused.
    if (this.userId !== null && this.userId !== userId) this.disconnect();
    this.userId = userId;
    this.machineHash = machineHash;
    if (this.connecting) {
      console.log('[ServerSync] Singleton Already connecting, skip');
      return;
    }
    if (this.socket && this.socket.readyState === OPEN) {
      console.log('[ServerSync] Singleton Already connected');
      return;
    }
    this.connecting = true;
    this.deps.sentIds.startSweeping();
    this.detachSocket();
    this.stopPing();
    this.cancelReconnect();

    const no = ++this.connectionNo;
    let socket: SocketLike;
    try {
      socket = this.deps.createSocket(this.deps.url);
    } catch (e) {
      console.error('[ServerSync] Singleton Failed to create WebSocket:', e);
      this.connecting = false;
      return;
    }
    this.socket = socket;
    // Whether anything arrived since the last ping went out.
    let heard = true;

    socket.onopen = () => {
      if (no !== this.connectionNo) return console.log('[ServerSync] Stale connection onopen, ignored');
      this.connecting = false;
      this.setConnected(true);
      console.log('[ServerSync] Singleton connected');
      if (this.userId && this.machineHash) {
        this.register(this.userId, this.machineHash);
        this.deps.onOpen(this.userId);
      }
      const queued = this.queue;
      this.queue = [];
      for (const m of queued) socket.send(JSON.stringify(m));
      this.stopPing();
      heard = true;
      this.pingTimer = setInterval(() => {
        if (!heard) {
          // Nothing came back since the last ping (the cloud answers each one): the connection is
          // gone even though no close has arrived. Treat it as closed, which reconnects.
          console.warn('[ServerSync] No answer to the last ping, closing the socket');
          this.detachSocket();
          this.closed(no);
          return;
        }
        heard = false;
        if (socket.readyState === OPEN) socket.send(JSON.stringify({ type: 'ping' }));
      }, PING_INTERVAL_MS);
    };
    socket.onclose = () => {
      if (no !== this.connectionNo) return console.log('[ServerSync] Stale connection onclose, ignored');
      this.closed(no);
    };
    socket.onerror = (e) => {
      console.error('[ServerSync] Singleton WebSocket error:', e);
      this.connecting = false;
    };
    socket.onmessage = (e) => {
      if (no !== this.connectionNo) return console.log('[ServerSync] Stale connection onmessage, ignored');
      heard = true;
      let data: unknown;
      try {
        data = JSON.parse(String(e.data));
      } catch (err) {
        console.error('[ServerSync] Failed to parse message:', err);
        return;
      }
      this.deps.onMessage(data).catch((err) => console.error('[ServerSync] Dispatch failed:', err));
    };
  }

  /** The socket of connection `no` closed or went silent: off, and a reconnect 3 s later. */
  private closed(no: number): void {
    if (no !== this.connectionNo) return;
    this.stopPing();
    this.connecting = false;
    this.socket = null;
    this.setConnected(false);
    this.cancelReconnect();
    const [u, h] = [this.userId, this.machineHash];
    if (u === null) return;
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      console.log('[ServerSync] Singleton Reconnecting...');
      this.connect(u, h ?? '');
    }, RECONNECT_DELAY_MS);
  }

  /** Stops every timer (tests; the application keeps its socket for the whole run). */
  dispose(): void {
    this.disconnect();
    this.deps.sentIds.stopSweeping();
  }
}
