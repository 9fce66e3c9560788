// What the cloud socket's incoming messages do: chat messages go to ./inboundChat; the other types
// refresh communities, conversations and the local bot list, edit stored messages, or go to the
// official-account relay.
import type { CloudRecord } from '../cloud';
import type { AppStore } from '../store';
import type { ConversationEntry } from '../store';
import { toCommunity } from './communityStructure';
import { InboundChat } from './inboundChat';
import type { RecentIds } from './recentIds';
import { textOf as text } from '../shared';
import { parseMentionedIds, type MpMessageRecord } from './wireMessages';
import type { DMMessageHandler, GroupMentionHandler } from './handoff';

/** The cloud calls the dispatch makes. */
export interface ServerDispatchCloud {
  updateReadStatus(channelId: string, messageId: string): Promise<unknown>;
  updateChannelReadStatus(channelId: string, messageId: string): Promise<unknown>;
  getChannelMembers(channelId: string): Promise<CloudRecord[]>;
  getCommunitiesWithPermission(userId?: string): Promise<CloudRecord[]>;
  getChannels(communityId: string): Promise<CloudRecord[]>;
  getGroups(userId: string): Promise<ConversationEntry[]>;
  getDMs(userId: string): Promise<ConversationEntry[]>;
}

export interface ServerDispatchDeps {
  store: { getState: () => AppStore; setState: (partial: Partial<AppStore>) => void };
  cloud: ServerDispatchCloud;
  localBots: { ids(): string[]; has(botId: string): boolean; refresh(userId: string): Promise<void> };
  dm: () => DMMessageHandler & { wasSentByRelay(messageId: string): boolean };
  group: () => GroupMentionHandler;
  mp: () => { handleMpMessage(record: MpMessageRecord): Promise<void> };
  /** Shared with the socket's send path. */
  sentIds: RecentIds;
  now: () => number;
}

export class ServerDispatch {
  /** Chat messages, and what other areas ask about direct messages. */
  readonly chat: InboundChat;

  constructor(private readonly deps: ServerDispatchDeps) {
    this.chat = new InboundChat(deps);
  }

  private get state(): AppStore {
    return this.deps.store.getState();
  }

  async dispatch(data: unknown): Promise<void> {
    if (data === null || typeof data !== 'object') return;
    const msg = data as Record<string, unknown>;
    if (text(msg.channel_id) && text(msg.sender_id) && text(msg.content)) return this.chat.handle(msg);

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
      const servers = await Promise.all(
        communities.map(async (c) => toCommunity(c, await this.deps.cloud.getChannels(text(c.id)))),
      );
      // Only the list is replaced: the open community and channel stay selected.
      this.deps.store.setState({ servers });
    } catch (e) {
      console.error('[ServerSync] Failed to refresh community structure:', e);
    }
  }
}
