// The one WebSocket to the cloud community service: registration of user and machine, keep-alive,
// the one send path (queue and duplicate filters) and the dispatch of incoming messages to the
// store and to the relay handlers.
import type { CloudRecord } from '../cloud/types';
import { toMillis } from '../cloud/normalize';
import type { AppStore } from '../store/storeTypes';
import type { ChannelNode, Community, ConversationEntry, IncomingMessage, SenderType } from '../store/types';
import { parseContinueTrailer } from './continueTrailer';
import { parseMentionedIds, parseMentions } from './wireMessages';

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

export type OutgoingMessage = { type: string; [key: string]: unknown };

/** The cloud calls the dispatch makes. */
export interface ServerSyncCloud {
  updateReadStatus(channelId: string, messageId: string): Promise<unknown>;
  updateChannelReadStatus(channelId: string, messageId: string): Promise<unknown>;
  getChannelMembers(channelId: string): Promise<CloudRecord[]>;
  getCommunitiesWithPermission(userId?: string): Promise<CloudRecord[]>;
  getChannels(communityId: string): Promise<CloudRecord[]>;
  getGroups(userId: string): Promise<ConversationEntry[]>;
  getDMs(userId: string): Promise<ConversationEntry[]>;
}

export interface ServerSyncDeps {
  url: string;
  createSocket: (url: string) => SocketLike;
  store: { getState: () => AppStore; setState: (partial: Partial<AppStore>) => void };
  cloud: ServerSyncCloud;
  localBots: { ids(): string[]; has(botId: string): boolean; refresh(userId: string): Promise<void> };
  dm: () => {
    handleDMMessage(channelId: string, content: string, botId: string, senderId: string): Promise<void>;
    wasSentByRelay(messageId: string): boolean;
  };
  group: () => {
    handleGroupMention(
      messageId: string,
      channelId: string,
      content: string,
      mentionedBotIds: string[],
      senderId: string,
      mentionedIds?: string[],
      memberIds?: string[],
    ): Promise<void>;
  };
  mp: () => { handleMpMessage(record: MpMessageRecord): Promise<void> };
  now: () => number;
}

export interface MpMessageRecord {
  mp_msg_id: string;
  bot_id: string;
  agent_id: string;
  channel_key: string;
  from_openid: string;
  msg_type: string;
  content: string;
}

export const PING_INTERVAL_MS = 30_000;
export const RECONNECT_DELAY_MS = 3_000;
export const SENT_ID_WINDOW_MS = 30_000;
export const SENT_ID_SWEEP_MS = 60_000;
export const CONTENT_DUPLICATE_MS = 10_000;
export const READ_MARK_INTERVAL_MS = 1_000;

const text = (v: unknown): string => (v === undefined || v === null ? '' : String(v));

/** Members' ids as texts: `member_id`, else `user_id`. */
export const memberIdsOf = (members: CloudRecord[]): string[] =>
  members.map((m) => text(m.member_id ?? m.user_id));

export class ServerSync {
  private socket: SocketLike | null = null;
  private connectionNo = 0;
  private connecting = false;
  private connected = false;
  private queue: OutgoingMessage[] = [];
  private pingTimer: ReturnType<typeof setInterval> | null = null;
  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private sweepTimer: ReturnType<typeof setInterval> | null = null;
  private readonly sentIds = new Map<string, number>();
  private readonly recentContents = new Map<string, number>();
  private readonly readMarks = new Map<string, number>();
  private readonly connectedListeners = new Set<(connected: boolean) => void>();
  private userId: string | null = null;
  private machineHash: string | null = null;

  constructor(private readonly deps: ServerSyncDeps) {}

  private now(): number {
    return this.deps.now();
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
    const now = this.now();
    const channelId = text(message.channel_id);
    const senderId = text(message.sender_id);
    const content = text(message.content);
    if (channelId && senderId && content) {
      const key = `${channelId}:${senderId}:${content}`;
      const last = this.recentContents.get(key);
      if (last !== undefined && now - last < CONTENT_DUPLICATE_MS) {
        console.log('[ServerSync] Content duplicate, skipping sync:', key.slice(0, 60));
        return;
      }
      this.recentContents.set(key, now);
      if (this.recentContents.size > 100) {
        for (const [k, t] of this.recentContents) if (now - t > SENT_ID_WINDOW_MS) this.recentContents.delete(k);
      }
    }
    if (message.message_id) this.sentIds.set(text(message.message_id), now);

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

  /** True when the id was sent or accepted less than 30 s ago. */
  isRecentId(id: string): boolean {
    const t = this.sentIds.get(id);
    return t !== undefined && this.now() - t < SENT_ID_WINDOW_MS;
  }

  markReadThrottled(channelId: string): boolean {
    const now = this.now();
    const last = this.readMarks.get(channelId);
    if (last !== undefined && now - last < READ_MARK_INTERVAL_MS) return false;
    this.readMarks.set(channelId, now);
    return true;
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

  private startSweep(): void {
    if (this.sweepTimer !== null) return;
    this.sweepTimer = setInterval(() => {
      const now = this.now();
      for (const [id, t] of this.sentIds) if (now - t > SENT_ID_WINDOW_MS) this.sentIds.delete(id);
    }, SENT_ID_SWEEP_MS);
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
    this.startSweep();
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

    socket.onopen = () => {
      if (no !== this.connectionNo) return console.log('[ServerSync] Stale connection onopen, ignored');
      this.connecting = false;
      this.setConnected(true);
      console.log('[ServerSync] Singleton connected');
      if (this.userId && this.machineHash) {
        this.register(this.userId, this.machineHash);
        this.deps.localBots
          .refresh(this.userId)
          .catch((e) => console.error('[ServerSync] Initial refreshLocalBotIds failed:', e));
      }
      const queued = this.queue;
      this.queue = [];
      for (const m of queued) socket.send(JSON.stringify(m));
      this.stopPing();
      this.pingTimer = setInterval(() => {
        if (socket.readyState === OPEN) socket.send(JSON.stringify({ type: 'ping' }));
      }, PING_INTERVAL_MS);
    };
    socket.onclose = () => {
      if (no !== this.connectionNo) return console.log('[ServerSync] Stale connection onclose, ignored');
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
    };
    socket.onerror = (e) => {
      console.error('[ServerSync] Singleton WebSocket error:', e);
      this.connecting = false;
    };
    socket.onmessage = (e) => {
      if (no !== this.connectionNo) return console.log('[ServerSync] Stale connection onmessage, ignored');
      let data: unknown;
      try {
        data = JSON.parse(String(e.data));
      } catch (err) {
        console.error('[ServerSync] Failed to parse message:', err);
        return;
      }
      this.dispatch(data).catch((err) => console.error('[ServerSync] Dispatch failed:', err));
    };
  }

  /** Stops every timer (tests; the application keeps its socket for the whole run). */
  dispose(): void {
    this.disconnect();
    if (this.sweepTimer !== null) clearInterval(this.sweepTimer);
    this.sweepTimer = null;
  }

  // ---- incoming ----

  private get state(): AppStore {
    return this.deps.store.getState();
  }

  isDmChannel(channelId: string): boolean {
    if (this.state.dmChannels.some((d) => d.id === channelId)) return true;
    return channelId.includes('99') && this.deps.localBots.ids().length > 0;
  }

  dmBotIdOf(channelId: string): string | null {
    const known = this.state.dmChannels.find((d) => d.id === channelId);
    if (known) return known.friendId && known.friendId.length !== 6 ? known.friendId : null;
    const prefix = channelId.slice(0, 9);
    return prefix.length === 9 && this.deps.localBots.has(prefix) ? prefix : null;
  }

  async dispatch(data: unknown): Promise<void> {
    if (data === null || typeof data !== 'object') return;
    const msg = data as Record<string, unknown>;
    if (text(msg.channel_id) && text(msg.sender_id) && text(msg.content)) return this.handleChatMessage(msg);

    switch (msg.type) {
      case 'member_joined':
        return this.onMemberJoined(msg);
      case 'community_changed':
        console.log('[ServerSync] community_changed:', text(msg.community_id) || '(no id)');
        return this.refreshCommunityStructure();
      case 'new_group':
        return this.onNewConversation('group', text(msg.group_id));
      case 'new_dm':
        return this.onNewConversation('dm', text(msg.dm_id));
      case 'new_bot':
      case 'bot_updated':
      case 'bot_deleted':
        return this.onBotChange(msg.type, msg);
      case 'message_deleted':
        if (msg.message_id && msg.channel_id) {
          this.state.removeServerMessage(text(msg.channel_id), text(msg.message_id));
        }
        return;
      case 'message_pinned':
      case 'message_unpinned':
        if (msg.message_id && msg.channel_id) {
          this.state.updateServerMessage(text(msg.channel_id), text(msg.message_id), {
            isPinned: msg.type === 'message_pinned',
          });
        }
        return;
      case 'ack':
        console.log('[ServerSync] ack');
        return;
      case 'mp_message':
        return this.onMpMessage(msg);
      default:
        console.log('[ServerSync] Unknown message type:', msg.type);
    }
  }

  private async handleChatMessage(msg: Record<string, unknown>): Promise<void> {
    const now = this.now();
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
    const recent = this.isRecentId(message.id);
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

    if (!existing && !recent) this.sentIds.set(message.id, now);

    // Mentions of this machine's bots.
    if (msg.mentioned_ids === undefined || msg.mentioned_ids === null || dmHandled) return;
    if (mentioned.length === 0) return;
    this.sentIds.set(message.id, now);
    const nonSelf = mentioned.filter((id) => id !== senderId);
    const localBots = [...new Set(nonSelf.filter((id) => this.deps.localBots.has(id)))];
    if (localBots.length === 0) {
      if (nonSelf.length > 0) console.log('[ServerSync] No local bots matched: mentioned=', mentioned);
      else console.log('[ServerSync] No non-self mentions (all mentionedIds === sender):', mentioned);
      return;
    }
    console.log('[ServerSync] Processing group mention:', { channelId, localBots });
    let memberIds: string[] | undefined;
    try {
      memberIds = memberIdsOf(await this.deps.cloud.getChannelMembers(channelId));
    } catch (e) {
      console.warn('[ServerSync] Failed to read channel members:', e);
    }
    await this.deps
      .group()
      .handleGroupMention(message.id, channelId, rawContent, localBots, senderId, mentioned, memberIds);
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
    const isGroup = channelId.includes('95');
    const list = isGroup ? s.groupChannels : s.dmChannels;
    const entry = list.find((c) => c.id === channelId);
    if (!entry) return;
    const updated: ConversationEntry = {
      ...entry,
      unreadCount: s.currentChannelId === channelId ? entry.unreadCount : (entry.unreadCount ?? 0) + 1,
      lastMessageAt: this.now(),
      lastMessage: content,
    };
    const next = [updated, ...list.filter((c) => c.id !== channelId)];
    if (isGroup) s.setGroupChannels(next);
    else s.setDMChannels(next);
  }

  private async onMemberJoined(msg: Record<string, unknown>): Promise<void> {
    const joined = parseMentionedIds(msg.joined_member_ids).map(text);
    if (joined.length === 0) return;
    const userId = this.state.serverUser?.id;
    if (joined.some((id) => id === userId || this.deps.localBots.has(id))) await this.refreshCommunityStructure();
    if (msg.channel_id) this.state.refreshMembers();
  }

  private async onNewConversation(kind: 'group' | 'dm', id: string): Promise<void> {
    const userId = this.state.serverUser?.id;
    if (!userId) return;
    const known = kind === 'group' ? this.state.groupChannels : this.state.dmChannels;
    if (known.some((c) => c.id === id)) return;
    try {
      const fresh = kind === 'group' ? await this.deps.cloud.getGroups(userId) : await this.deps.cloud.getDMs(userId);
      const current = kind === 'group' ? this.state.groupChannels : this.state.dmChannels;
      const knownIds = new Set(current.map((c) => c.id));
      const ordered = [...fresh.filter((c) => !knownIds.has(c.id)), ...fresh.filter((c) => knownIds.has(c.id))];
      if (kind === 'group') this.state.setGroupChannels(ordered);
      else this.state.setDMChannels(ordered);
    } catch (e) {
      console.warn(`[ServerSync] Failed to refresh ${kind === 'group' ? 'groups on new_group' : 'DMs on new_dm'}:`, e);
    }
  }

  private async onBotChange(type: string, msg: Record<string, unknown>): Promise<void> {
    console.log(`[ServerSync] ${type}:`, text(msg.bot_id));
    const uid = text(msg.uid) || this.state.serverUser?.id;
    if (!uid) return;
    try {
      await this.deps.localBots.refresh(uid);
    } catch (e) {
      console.warn(`[ServerSync] refreshLocalBotIds on ${type} failed:`, e);
    }
    if (type !== 'bot_deleted') return;
    try {
      this.state.setDMChannels(await this.deps.cloud.getDMs(uid));
    } catch (e) {
      console.warn('[ServerSync] refresh DMs on bot_deleted failed:', e);
    }
  }

  private async onMpMessage(msg: Record<string, unknown>): Promise<void> {
    const record: MpMessageRecord = {
      mp_msg_id: text(msg.mp_msg_id),
      bot_id: text(msg.bot_id),
      agent_id: text(msg.agent_id),
      channel_key: text(msg.channel_key),
      from_openid: text(msg.from_openid),
      msg_type: text(msg.msg_type) || 'text',
      content: text(msg.content),
    };
    console.log('[ServerSync] mp_message received:', { mp_msg_id: record.mp_msg_id, bot_id: record.bot_id });
    if (!record.mp_msg_id || !record.content) return;
    await this.deps.mp().handleMpMessage(record);
  }

  async refreshCommunityStructure(): Promise<void> {
    const userId = this.state.serverUser?.id;
    if (!userId) return;
    try {
      const communities = await this.deps.cloud.getCommunitiesWithPermission(userId);
      const servers: Community[] = await Promise.all(
        communities.map(async (c) => {
          const channels = (await this.deps.cloud.getChannels(text(c.id))).map(
            (ch): ChannelNode => ({
              ...ch,
              id: text(ch.id),
              name: text(ch.name),
              type: ch.type ?? ch.channel_type ?? (Array.isArray(ch.channels) ? 'category' : 'group'),
              allow_bot_at_members: ch.allow_bot_at_members,
            }),
          );
          return {
            id: text(c.id),
            name: text(c.name),
            icon: text(c.avatar),
            owner_id: text(c.owner_id),
            role: text(c.role),
            permission_level: Number(c.permission_level),
            channels,
          };
        }),
      );
      // Only the list is replaced: the open community and channel stay selected.
      this.deps.store.setState({ servers });
    } catch (e) {
      console.error('[ServerSync] Failed to refresh community structure:', e);
    }
  }
}
