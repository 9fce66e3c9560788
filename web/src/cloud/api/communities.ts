// Communities, categories, members and identity groups.
import type { CloudCore } from '../core';
import { categoriesOf, dataOr, fieldOr, listOf } from '../normalize';
import { del, path, post, put } from '../requestInit';
import type { CloudCommunity, CloudRecord, GuildEntry } from '../types';

const OWNER = 5;
const MEMBER = 2;

export const communitiesApi = (core: CloudCore) => {
  const api = {
    getCommunities: async () => listOf(await core.request('/api/communities')),
    getGuildsForUser: async (userId: string) =>
      listOf<GuildEntry>(await core.request(path`/api/guilds/user/${userId}`)),

    /** All communities, each with the user's role and permission level in it. */
    getCommunitiesWithPermission: async (userId?: string): Promise<CloudCommunity[]> => {
      const [guilds, communities] = await Promise.all([
        userId ? api.getGuildsForUser(userId) : Promise.resolve([] as GuildEntry[]),
        api.getCommunities(),
      ]);
      const byId = new Map(guilds.map((g) => [String(g.id), g]));
      return communities.map((c) => {
        const guild = byId.get(String(c.id));
        const owns = userId !== undefined && String(c.owner_id) === userId;
        return {
          ...c,
          role: guild?.role ?? (owns ? 'owner' : 'member'),
          permission_level: guild?.permission_level ?? (owns ? OWNER : MEMBER),
        } as CloudCommunity;
      });
    },

    createCommunity: (name: string, avatar: string, ownerId: string) =>
      core.request<CloudRecord>('/api/communities', post({ name, avatar, owner_id: ownerId })),
    updateCommunity: (id: string, body: { name?: string; avatar?: string }) =>
      core.request<CloudRecord>(path`/api/communities/${id}`, put(body)),
    deleteCommunity: (id: string) => core.request<CloudRecord>(path`/api/communities/${id}`, del()),
    leaveCommunity: (id: string, userId: string) =>
      core.request<CloudRecord>(path`/api/communities/${id}/members/${userId}`, del()),
    getCommunityMembers: (id: string) => core.request<CloudRecord>(path`/api/communities/${id}/members`),
    reorderCommunities: (items: { id: string; sort_order: number }[]) =>
      core.request<CloudRecord>('/api/communities/reorder', put({ items })),

    getCategories: async (communityId: string) =>
      categoriesOf(await core.request(path`/api/communities/${communityId}/categories`)),
    createCategory: async (communityId: string, name: string) =>
      dataOr<CloudRecord>(await core.request('/api/categories', post({ community_id: communityId, name }))),
    deleteCategory: (id: string) => core.request<CloudRecord>(path`/api/categories/${id}`, del()),
    updateCategory: async (id: string, body: { name: string }) =>
      dataOr<CloudRecord>(await core.request(path`/api/categories/${id}`, put(body))),

    getMembers: async (id: string) =>
      fieldOr<CloudRecord[]>(await core.request(path`/api/communities/${id}/members`), 'data', []),
    inviteMember: (id: string, username: string) =>
      core.request<CloudRecord>(path`/api/communities/${id}/invite`, post({ username })),
    removeMember: (id: string, userId: string) =>
      core.request<CloudRecord>(path`/api/communities/${id}/members/${userId}`, del()),
    updateMemberRole: (id: string, userId: string, role: string) =>
      core.request<CloudRecord>(path`/api/communities/${id}/members/${userId}/role`, put({ role })),
    updateMemberPermission: (id: string, userId: string, level: number) =>
      core.request<CloudRecord>(
        path`/api/communities/${id}/members/${userId}/permission`,
        put({ permission_level: level }),
      ),
    updateMemberIdentityGroup: (id: string, userId: string, groupId: string | number | null) =>
      core.request<CloudRecord>(
        path`/api/communities/${id}/members/${userId}/identity-group`,
        put({ identity_group_id: groupId }),
      ),

    getCommunityBots: (id: string) => core.request<CloudRecord>(path`/api/communities/${id}/bots`),
    addBotToCommunity: (id: string, botId: string, channelIds?: string[]) =>
      core.request<CloudRecord>(
        path`/api/communities/${id}/bots`,
        post({ bot_id: botId, ...(channelIds && channelIds.length > 0 ? { channel_ids: channelIds } : {}) }),
      ),
    removeBotFromCommunity: (id: string, botId: string) =>
      core.request<CloudRecord>(path`/api/communities/${id}/bots/${botId}`, del()),
    transferCommunity: (id: string, targetUserId: string) =>
      core.request<CloudRecord>(path`/api/communities/${id}/transfer`, post({ target_user_id: targetUserId })),

    getIdentityGroups: async (id: string) =>
      fieldOr<CloudRecord[]>(await core.request(path`/api/communities/${id}/identity-groups`), 'data', []),
    createIdentityGroup: async (id: string, body: { name: string; color: string }) =>
      dataOr<CloudRecord>(await core.request(path`/api/communities/${id}/identity-groups`, post(body))),
    updateIdentityGroup: async (id: string, groupId: string | number, body: { name?: string; color?: string }) =>
      dataOr<CloudRecord>(await core.request(path`/api/communities/${id}/identity-groups/${groupId}`, put(body))),
    deleteIdentityGroup: (id: string, groupId: string | number) =>
      core.request<CloudRecord>(path`/api/communities/${id}/identity-groups/${groupId}`, del()),
    reorderIdentityGroups: (id: string, groupIds: (string | number)[]) =>
      core.request<CloudRecord>(path`/api/communities/${id}/identity-groups/reorder`, put({ group_ids: groupIds })),
  };
  return api;
};
