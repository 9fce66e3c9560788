// Who belongs where and at what level: permission levels of communities, the
// rules that compare them, and the member records the lists answer with.
//
// Levels: 1 observer, 2 member, 3 channel admin, 4 community admin, 5 owner.
// A bot in a community is always at level 2. In a group chat the creator
// counts as 5 and everyone else as 2.

import { forbidden, notFound } from './http.mjs';

export const OBSERVER = 1;
export const MEMBER = 2;
export const CHANNEL_ADMIN = 3;
export const COMMUNITY_ADMIN = 4;
export const OWNER = 5;
export const BOT_LEVEL = MEMBER;

export function communityOr404(store, id) {
  const c = store.communities.get(id);
  if (!c) throw notFound('社区不存在');
  return c;
}

export function channelOr404(store, id) {
  const ch = store.channels.get(id);
  if (!ch) throw notFound('频道不存在');
  return ch;
}

/** A party's level in a community: 0 when it is not in it. */
export function levelOf(store, communityId, id) {
  const m = store.membership(communityId, id);
  if (m) return m.permission_level;
  return store.communityBots.get(communityId)?.has(id) ? BOT_LEVEL : 0;
}

export function requireLevel(store, communityId, userId, min) {
  const lv = levelOf(store, communityId, userId);
  if (lv === 0) throw forbidden('你不是该社区成员');
  if (lv < min) throw forbidden('权限不足');
  return lv;
}

/** Managing another member (remove from a channel, change a level, delete a message) needs an admin level above the target's. */
export const canManageLower = (own, target) => own >= CHANNEL_ADMIN && own > target;

/** A party's level where a message was posted: community level in a channel, 5/2 in a group, 2 in a DM. */
export function levelIn(store, channelId, id) {
  const ch = store.channels.get(channelId);
  if (ch) return levelOf(store, ch.community_id, id);
  const conv = store.conversations.get(channelId);
  if (!conv?.members.has(id)) return 0;
  return conv.kind === 'group' && conv.creator_id === id ? OWNER : MEMBER;
}

export function memberRecord(store, communityId, m) {
  const u = store.users.get(m.user_id);
  const g = m.identity_group_id ? store.identityGroups.get(m.identity_group_id) : null;
  return {
    member_id: m.user_id, user_id: m.user_id, name: u?.username ?? 'Unknown', username: u?.username ?? '',
    avatar: u?.avatar ?? '', member_type: 'user', role: m.role, permission_level: m.permission_level,
    identity_group_id: g?.id ?? null, identity_group_name: g?.name ?? null, identity_group_color: g?.color ?? null,
    identity_group_sort_order: g?.sort_order ?? null, joined_at: m.joined_at, community_id: communityId,
  };
}

export function botMemberRecord(store, botId) {
  const b = store.bots.get(botId);
  return {
    member_id: botId, user_id: botId, name: b?.name ?? 'Unknown', username: b?.name ?? '', avatar: b?.avatar_url ?? '',
    member_type: 'bot', role: 'bot', permission_level: BOT_LEVEL, owner_id: b?.owner_id ?? null, device_name: b?.device_name ?? '',
    identity_group_id: null, identity_group_name: null, identity_group_color: null, identity_group_sort_order: null,
  };
}

/** A member of a group chat, in the shape of a channel member (the creator is its owner). */
export function groupMemberRecord(store, conv, m) {
  if (m.type === 'bot') return botMemberRecord(store, m.id);
  const u = store.users.get(m.id);
  const owner = m.id === conv.creator_id;
  return {
    member_id: m.id, user_id: m.id, name: u?.username ?? 'Unknown', username: u?.username ?? '', avatar: u?.avatar ?? '',
    member_type: 'user', role: owner ? 'owner' : 'member', permission_level: owner ? OWNER : MEMBER,
    identity_group_id: null, identity_group_name: null, identity_group_color: null, identity_group_sort_order: null,
  };
}

export function notifyCommunity(store, hub, communityId) {
  const ids = [...(store.members.get(communityId)?.keys() ?? [])];
  hub.deliver(ids, { type: 'community_changed', community_id: communityId });
}
