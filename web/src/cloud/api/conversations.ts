// Direct messages and group chats.
import type { CloudCore } from '../core';
import { dataOr, dmMembersOf, fieldOr, listOf, toDmEntry, toGroupEntry } from '../normalize';
import { del, path, post, put, query } from '../requestInit';
import type { CloudRecord } from '../types';

export const conversationsApi = (core: CloudCore) => ({
  getDMs: async (userId: string) =>
    listOf(await core.request('/api/dm/list' + query({ user_id: userId }))).map(toDmEntry),
  createDM: async (initiatorId: string, participantIds: string[], name?: string, dmType?: string) =>
    dataOr<CloudRecord>(
      await core.request(
        '/api/dm',
        post({
          initiator_id: initiatorId,
          participant_ids: participantIds,
          dm_type: dmType || 'dm',
          ...(name ? { name } : {}),
        }),
      ),
    ),
  createGroup: async (initiatorId: string, participantIds: string[], name?: string) =>
    dataOr<CloudRecord>(
      await core.request(
        '/api/dm',
        post({ initiator_id: initiatorId, participant_ids: participantIds, dm_type: 'group', ...(name ? { name } : {}) }),
      ),
    ),
  getGroups: async (userId: string) =>
    listOf(await core.request('/api/groups' + query({ user_id: userId }))).map(toGroupEntry),
  renameGroup: async (id: string, name: string) =>
    dataOr<CloudRecord>(await core.request(path`/api/groups/${id}`, put({ name }))),
  leaveGroup: (id: string) => core.request<CloudRecord>(path`/api/groups/${id}/leave`, del()),
  dissolveGroup: (id: string) => core.request<CloudRecord>(path`/api/groups/${id}/dissolve`, del()),

  getDmChannelMembers: async (id: string) => dmMembersOf(await core.request(path`/api/dm/${id}/members`)),
  addDmMember: (id: string, participantIds: string[]) =>
    core.request<CloudRecord>(path`/api/dm/${id}/members`, post({ participant_ids: participantIds })),
  removeDmMember: (id: string, userId: string) =>
    core.request<CloudRecord>(path`/api/dm/${id}/members/${userId}`, del()),
  leaveDmChannel: (id: string) => core.request<CloudRecord>(path`/api/dm/${id}/leave`, del()),
  dissolveDmChannel: (id: string) => core.request<CloudRecord>(path`/api/dm/${id}/dissolve`, del()),
  transferDmChannel: (id: string, newOwnerId: string) =>
    core.request<CloudRecord>(path`/api/dm/${id}/transfer`, post({ new_owner_id: newOwnerId })),
  updateReadStatus: (id: string, messageId: string) =>
    core.request<CloudRecord>(path`/api/dm/${id}/read-status`, put({ last_read_msg_id: messageId })),
  getUnreadCount: async (id: string, userId: string) =>
    Number(fieldOr(await core.request(path`/api/dm/${id}/unread` + query({ user_id: userId })), 'unread_count', 0)),
  /** The direct conversation between two users, made when missing. */
  findOrCreateDM: async (userId: string, targetId: string) =>
    dataOr<{ dm_id: string }>(await core.request('/api/dm/find-or-create', post({ user_id: userId, target_id: targetId }))),
});
