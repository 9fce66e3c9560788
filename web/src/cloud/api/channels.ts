// Channels, their members and their messages.
import type { CloudCore } from '../core';
import { dataOr, fieldOr, listOf, toServerMessage, toWireMention, unreadCountsOf } from '../normalize';
import { del, enc, path, post, put, query } from '../requestInit';
import type { CloudRecord, SendMessageInput, SyncQuery, WireMessage } from '../types';

export interface ChannelMemberIds {
  user_ids?: string[];
  bot_ids?: string[];
  role_ids?: string[];
}

const joined = (ids?: string[]) => (ids && ids.length > 0 ? ids.join(',') : undefined);

export const channelsApi = (core: CloudCore) => ({
  getChannels: async (communityId: string) =>
    listOf(await core.request(path`/api/communities/${communityId}/channels`)),
  createChannel: async (communityId: string, name: string, type: string, categoryId?: string | null) =>
    dataOr<CloudRecord>(
      await core.request(
        '/api/channels',
        post({ name, community_id: communityId, type, category_id: categoryId }),
      ),
    ),
  updateChannel: async (
    id: string,
    body: { name?: string; category_id?: string | null; description?: string; allow_bot_at_members?: boolean },
  ) => dataOr<CloudRecord>(await core.request(path`/api/channels/${id}`, put(body))),
  deleteChannel: (id: string) => core.request<CloudRecord>(path`/api/channels/${id}`, del()),
  clearChannelMessages: (id: string) => core.request<CloudRecord>(path`/api/channels/${id}/messages`, del()),
  deleteMessage: (id: string, messageId: string) =>
    core.request<CloudRecord>(path`/api/channels/${id}/messages/${messageId}`, del()),
  togglePinMessage: (id: string, messageId: string) =>
    core.request<CloudRecord>(path`/api/channels/${id}/messages/${messageId}/pin`, put()),
  getMessages: (id: string, userId?: string) =>
    core.request<CloudRecord>(path`/api/channels/${id}/messages` + query({ user_id: userId })),

  /** One page of history, oldest first as the cloud sends it. */
  syncMessages: async ({ channel_id, limit, before }: SyncQuery) => {
    const answer = await core.request('/api/messages/sync' + query({ channel_id, limit, before }));
    return {
      messages: listOf<WireMessage>(fieldOr(answer, 'messages', [])).map(toServerMessage),
      has_more: Boolean(fieldOr(answer, 'has_more', false)),
    };
  },

  sendMessage: (m: SendMessageInput) =>
    core.request<CloudRecord>(
      path`/api/channels/${m.channelId}/messages`,
      post({
        id: m.id,
        content: m.content,
        sender_id: m.senderId,
        sender_name: m.senderName,
        sender_type: m.senderType ?? 'user',
        quoted_id: m.quotedId ?? null,
        mentioned_ids: m.mentionedIds ?? [],
        mentions: m.mentions ? m.mentions.map(toWireMention) : null,
      }),
    ),

  pollMessages: (channelId: string) => core.request<CloudRecord>('/api/poll' + query({ channel_id: channelId })),

  addChannelMembers: (id: string, body: ChannelMemberIds) =>
    core.request<CloudRecord>(path`/api/channels/${id}/members`, post(body)),
  checkChannelMembers: (id: string, ids: { user_ids?: string[]; bot_ids?: string[] }) =>
    core.request<CloudRecord>(
      path`/api/channels/${id}/members/check` + query({ user_ids: joined(ids.user_ids), bot_ids: joined(ids.bot_ids) }),
    ),
  getChannelMembers: async (id: string) =>
    fieldOr<CloudRecord[]>(await core.request(path`/api/channels/${id}/members`), 'data', []),
  removeChannelMember: (id: string, memberId: string) =>
    core.request<CloudRecord>(path`/api/channels/${id}/members/${memberId}`, del()),
  updateChannelReadStatus: (id: string, messageId: string) =>
    core.request<CloudRecord>(path`/api/channels/${id}/read-status`, put({ last_read_msg_id: messageId })),
  getChannelUnreadBatch: async (ids: string[]): Promise<Record<string, number>> => {
    if (ids.length === 0) return {};
    return unreadCountsOf(await core.request(`/api/channels/unread-batch?channel_ids=${ids.map(enc).join(',')}`));
  },
});
