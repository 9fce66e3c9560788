// Categories and channels of a community, channel members (community
// channels and group chats), read positions and unread counts.

import { badRequest, forbidden, notFound, requiredText } from './http.mjs';
import { removeConversation } from './conversations.mjs';
import {
  CHANNEL_ADMIN, COMMUNITY_ADMIN, OBSERVER, OWNER, botMemberRecord, canManageLower, channelOr404, communityOr404,
  groupMemberRecord, levelOf, memberRecord, notifyCommunity, requireLevel,
} from './membership.mjs';

const idList = (v) => (Array.isArray(v) ? v.map(String) : []);

export default function register(r) {
  // ---- categories ----

  r.add('GET', '/api/communities/:id/categories', ({ store, user, params }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, OBSERVER);
    const data = [...store.categories.values()].filter((x) => x.community_id === c.id).sort((a, b) => a.sort_order - b.sort_order);
    return { data };
  });

  r.add('POST', '/api/categories', ({ store, hub, user, body }) => {
    const c = communityOr404(store, String(body.community_id ?? ''));
    requireLevel(store, c.id, user.id, COMMUNITY_ADMIN);
    const name = requiredText(body.name, '分类名称不能为空');
    const cat = store.createCategory(c.id, name);
    notifyCommunity(store, hub, c.id);
    return { success: true, data: { ...cat, type: 'category', channels: [] } };
  });

  r.add('PUT', '/api/categories/:id', ({ store, user, params, body }) => {
    const cat = store.categories.get(params.id);
    if (!cat) throw notFound('分类不存在');
    requireLevel(store, cat.community_id, user.id, COMMUNITY_ADMIN);
    const name = requiredText(body.name, '分类名称不能为空');
    cat.name = name;
    return { success: true, data: cat };
  });

  r.add('DELETE', '/api/categories/:id', ({ store, user, params }) => {
    const cat = store.categories.get(params.id);
    if (!cat) throw notFound('分类不存在');
    requireLevel(store, cat.community_id, user.id, COMMUNITY_ADMIN);
    store.categories.delete(cat.id);
    for (const ch of store.channels.values()) if (ch.category_id === cat.id) ch.category_id = null;
    return { success: true };
  });

  // ---- channels ----

  r.add('GET', '/api/communities/:id/channels', ({ store, user, params }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, OBSERVER);
    return { data: store.channelTree(c.id) };
  });

  r.add('POST', '/api/channels', ({ store, hub, user, body }) => {
    const c = communityOr404(store, String(body.community_id ?? ''));
    requireLevel(store, c.id, user.id, COMMUNITY_ADMIN);
    const name = requiredText(body.name, '频道名称不能为空');
    if (body.category_id && store.categories.get(body.category_id)?.community_id !== c.id) throw notFound('分类不存在');
    const ch = store.createChannel(c.id, { name, category_id: body.category_id || null, type: body.type });
    notifyCommunity(store, hub, c.id);
    return { success: true, data: store.channelNode(ch) };
  });

  r.add('PUT', '/api/channels/:id', ({ store, user, params, body }) => {
    // A channel admin edits a channel's information; moving it to another category is structure.
    const ch = channelOr404(store, params.id);
    const own = requireLevel(store, ch.community_id, user.id, CHANNEL_ADMIN);
    if (body.category_id !== undefined && (body.category_id || null) !== ch.category_id && own < COMMUNITY_ADMIN) throw forbidden('权限不足');
    if (body.name !== undefined) {
      ch.name = requiredText(body.name, '频道名称不能为空');
    }
    if (typeof body.description === 'string') ch.description = body.description;
    if (typeof body.allow_bot_at_members === 'boolean') ch.allow_bot_at_members = body.allow_bot_at_members;
    if (body.category_id !== undefined) {
      if (body.category_id && store.categories.get(body.category_id)?.community_id !== ch.community_id) throw notFound('分类不存在');
      ch.category_id = body.category_id || null;
    }
    return { success: true, data: store.channelNode(ch) };
  });

  // Deletes a community channel, or a DM or group chat (the app uses this one call for both).
  r.add('DELETE', '/api/channels/:id', ({ store, hub, user, params }) => {
    const conv = store.conversations.get(params.id);
    if (conv) {
      if (conv.creator_id !== user.id && !(conv.kind === 'dm' && conv.members.has(user.id))) throw forbidden('无权删除该会话');
      removeConversation(store, hub, conv);
      return { success: true };
    }
    const ch = channelOr404(store, params.id);
    requireLevel(store, ch.community_id, user.id, COMMUNITY_ADMIN);
    store.channels.delete(ch.id);
    store.messages.delete(ch.id);
    notifyCommunity(store, hub, ch.community_id);
    return { success: true };
  });

  r.add('GET', '/api/channels/unread-batch', ({ store, user, query }) => {
    const ids = String(query.channel_ids ?? '').split(',').map((s) => s.trim()).filter(Boolean);
    const data = {};
    for (const id of ids) data[id] = store.canAccess(user.id, id) ? store.unreadCount(user.id, id) : 0;
    return { data };
  });

  r.add('PUT', '/api/channels/:id/read-status', ({ store, user, params, body }) => {
    if (!store.canAccess(user.id, params.id)) throw forbidden('无权访问该频道');
    store.markRead(user.id, params.id, body.last_read_msg_id);
    return { success: true };
  });

  // ---- channel members (community channels and groups) ----

  r.add('GET', '/api/channels/:id/members/check', ({ store, user, params, query }) => {
    if (!store.canAccess(user.id, params.id)) throw forbidden('无权访问该频道');
    const parties = new Set(store.partiesOf(params.id));
    const asked = [query.user_ids, query.bot_ids].flatMap((v) => String(v ?? '').split(',')).map((s) => s.trim()).filter(Boolean);
    return { checked: asked.filter((id) => parties.has(id)) };
  });

  r.add('GET', '/api/channels/:id/members', ({ store, user, params }) => {
    if (!store.canAccess(user.id, params.id)) throw forbidden('无权访问该频道');
    const conv = store.conversations.get(params.id);
    if (conv) return { data: [...conv.members.values()].map((m) => groupMemberRecord(store, conv, m)) };
    const ch = channelOr404(store, params.id);
    const data = [
      ...[...store.members.get(ch.community_id).values()].filter((m) => !ch.removed.has(m.user_id)).map((m) => memberRecord(store, ch.community_id, m)),
      ...[...ch.bot_ids].filter((b) => store.bots.has(b)).map((b) => botMemberRecord(store, b)),
    ];
    return { data };
  });

  r.add('POST', '/api/channels/:id/members', ({ store, hub, user, params, body }) => {
    const userIds = idList(body.user_ids);
    const botIds = idList(body.bot_ids);
    const roleIds = idList(body.role_ids);
    for (const id of userIds) if (!store.users.get(id) || store.users.get(id).system) throw notFound(`用户不存在: ${id}`);
    for (const id of botIds) if (!store.bots.has(id)) throw notFound(`机器人不存在: ${id}`);
    const conv = store.conversations.get(params.id);
    let notifyIds;
    if (conv) {
      if (!conv.members.has(user.id)) throw forbidden('无权访问该频道');
      for (const id of [...userIds, ...botIds]) {
        if (!conv.members.has(id)) conv.members.set(id, { id, type: store.bots.has(id) ? 'bot' : 'user', role: 'member', joined_at: store.iso() });
      }
      notifyIds = store.recipientsOf(conv.id);
    } else {
      const ch = channelOr404(store, params.id);
      requireLevel(store, ch.community_id, user.id, CHANNEL_ADMIN);
      for (const gid of roleIds) {
        for (const m of store.members.get(ch.community_id).values()) if (m.identity_group_id === gid) userIds.push(m.user_id);
      }
      for (const id of userIds) { store.addMember(ch.community_id, id); ch.removed.delete(id); }
      for (const id of botIds) { ch.bot_ids.add(id); store.communityBots.get(ch.community_id)?.add(id); }
      notifyIds = store.recipientsOf(ch.id);
    }
    hub.deliver(notifyIds, { type: 'member_joined', joined_member_ids: [...userIds, ...botIds], channel_id: params.id });
    return { success: true, added: [...userIds, ...botIds] };
  });

  // Leaving (oneself or one's own bot) is always allowed but for the owner; removing
  // another member needs an admin level above the member's.
  r.add('DELETE', '/api/channels/:id/members/:memberId', ({ store, hub, user, params }) => {
    const target = params.memberId;
    if (!store.partiesOf(params.id).includes(target)) {
      if (!store.channelExists(params.id)) throw notFound('频道不存在');
      throw notFound('成员不存在');
    }
    const to = store.recipientsOf(params.id);
    const conv = store.conversations.get(params.id);
    if (conv) {
      if (conv.creator_id !== user.id && !store.speaksFor(user.id, target)) throw forbidden('只有群主可以移除成员');
      conv.members.delete(target);
    } else {
      const ch = channelOr404(store, params.id);
      const own = levelOf(store, ch.community_id, user.id);
      if (own === 0) throw forbidden('你不是该社区成员');
      const targetLevel = levelOf(store, ch.community_id, target);
      if (store.speaksFor(user.id, target)) {
        if (targetLevel === OWNER) throw badRequest('团主不能退出频道');
      } else if (!canManageLower(own, targetLevel)) {
        throw forbidden('权限不足');
      }
      if (store.bots.has(target)) ch.bot_ids.delete(target);
      else ch.removed.add(target);
    }
    hub.deliver(to, { type: 'community_changed', community_id: store.channels.get(params.id)?.community_id ?? null, channel_id: params.id });
    return { success: true };
  });
}
