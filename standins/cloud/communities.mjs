// Communities, guild entries, categories, channels, members, identity groups
// and the bots of a community.

import { randomUUID } from 'node:crypto';
import { badRequest, forbidden, notFound } from './http.mjs';

function communityOr404(store, id) {
  const c = store.communities.get(id);
  if (!c) throw notFound('社区不存在');
  return c;
}

function levelOf(store, communityId, userId) {
  return store.membership(communityId, userId)?.permission_level ?? 0;
}

function requireLevel(store, communityId, userId, min) {
  const lv = levelOf(store, communityId, userId);
  if (lv === 0) throw forbidden('你不是该社区成员');
  if (lv < min) throw forbidden('权限不足');
}

function communityRecord(store, c, userId) {
  return {
    id: c.id, name: c.name, avatar: c.avatar, owner_id: c.owner_id, description: c.description,
    created_at: c.created_at, member_count: store.members.get(c.id)?.size ?? 0,
    sort_order: store.sortOrders.get(userId)?.get(c.id) ?? 0,
  };
}

function memberRecord(store, communityId, m) {
  const u = store.users.get(m.user_id);
  const g = m.identity_group_id ? store.identityGroups.get(m.identity_group_id) : null;
  return {
    member_id: m.user_id, user_id: m.user_id, name: u?.username ?? 'Unknown', username: u?.username ?? '',
    avatar: u?.avatar ?? '', member_type: 'user', role: m.role, permission_level: m.permission_level,
    identity_group_id: g?.id ?? null, identity_group_name: g?.name ?? null, identity_group_color: g?.color ?? null,
    identity_group_sort_order: g?.sort_order ?? null, joined_at: m.joined_at, community_id: communityId,
  };
}

function botMemberRecord(store, botId) {
  const b = store.bots.get(botId);
  return {
    member_id: botId, user_id: botId, name: b?.name ?? 'Unknown', username: b?.name ?? '', avatar: b?.avatar_url ?? '',
    member_type: 'bot', role: 'bot', permission_level: 2, owner_id: b?.owner_id ?? null, device_name: b?.device_name ?? '',
    identity_group_id: null, identity_group_name: null, identity_group_color: null, identity_group_sort_order: null,
  };
}

function notifyCommunity(store, hub, communityId) {
  const ids = [...(store.members.get(communityId)?.keys() ?? [])];
  hub.deliver(ids, { type: 'community_changed', community_id: communityId });
}

export function channelOr404(store, id) {
  const ch = store.channels.get(id);
  if (!ch) throw notFound('频道不存在');
  return ch;
}

export default function register(r) {
  r.add('GET', '/api/communities', ({ store, user }) => {
    const order = store.sortOrders.get(user.id);
    return [...store.communities.values()]
      .filter((c) => store.membership(c.id, user.id))
      .map((c) => communityRecord(store, c, user.id))
      .sort((a, b) => (order?.get(a.id) ?? 0) - (order?.get(b.id) ?? 0));
  });

  r.add('GET', '/api/guilds/user/:userId', ({ store, params }) => {
    const out = [];
    for (const [cid, m] of store.members) {
      const e = m.get(params.userId);
      if (e) out.push({ id: cid, role: e.role, permission_level: e.permission_level });
    }
    return out;
  });

  r.add('POST', '/api/communities', ({ store, user, body }) => {
    const name = String(body.name ?? '').trim();
    if (!name) throw badRequest('社区名称不能为空');
    if (name.length > 50) throw badRequest('社区名称不能超过50个字符');
    const c = store.createCommunity({ name, avatar: typeof body.avatar === 'string' ? body.avatar : '', owner_id: user.id });
    const cat = store.createCategory(c.id, '文字频道');
    store.createChannel(c.id, { name: '综合', category_id: cat.id });
    return communityRecord(store, c, user.id);
  });

  r.add('PUT', '/api/communities/reorder', ({ store, user, body }) => {
    if (!Array.isArray(body.items)) throw badRequest('items 必须为列表');
    if (!store.sortOrders.has(user.id)) store.sortOrders.set(user.id, new Map());
    const m = store.sortOrders.get(user.id);
    for (const it of body.items) if (it && typeof it.id === 'string') m.set(it.id, Number(it.sort_order) || 0);
    return { success: true };
  });

  r.add('PUT', '/api/communities/:id', ({ store, hub, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 4);
    if (body.name !== undefined) {
      const name = String(body.name).trim();
      if (!name) throw badRequest('社区名称不能为空');
      c.name = name;
    }
    if (typeof body.avatar === 'string') c.avatar = body.avatar;
    if (typeof body.description === 'string') c.description = body.description;
    notifyCommunity(store, hub, c.id);
    return { success: true, data: communityRecord(store, c, user.id) };
  });

  r.add('DELETE', '/api/communities/:id', ({ store, hub, user, params }) => {
    const c = communityOr404(store, params.id);
    if (c.owner_id !== user.id) throw forbidden('只有社区所有者可以解散社区');
    const ids = [...(store.members.get(c.id)?.keys() ?? [])];
    store.deleteCommunity(c.id);
    hub.deliver(ids, { type: 'community_changed', community_id: c.id });
    return { success: true };
  });

  r.add('GET', '/api/communities/:id/members', ({ store, user, params }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 1);
    const data = [...store.members.get(c.id).values()].map((m) => memberRecord(store, c.id, m));
    return { data };
  });

  r.add('DELETE', '/api/communities/:id/members/:memberId', ({ store, hub, user, params }) => {
    const c = communityOr404(store, params.id);
    const target = store.membership(c.id, params.memberId);
    if (!target) throw notFound('成员不存在');
    if (params.memberId === c.owner_id) throw badRequest('社区所有者不能退出社区，请先转让或解散');
    if (params.memberId !== user.id) {
      requireLevel(store, c.id, user.id, 4);
      if (levelOf(store, c.id, user.id) <= target.permission_level) throw forbidden('权限不足');
    }
    store.members.get(c.id).delete(params.memberId);
    notifyCommunity(store, hub, c.id);
    hub.deliver([params.memberId], { type: 'community_changed', community_id: c.id });
    return { success: true };
  });

  r.add('POST', '/api/communities/:id/invite', ({ store, hub, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 2);
    const text = String(body.username ?? '').trim();
    const code = randomUUID().replace(/-/g, '').slice(0, 8).toUpperCase();
    const answer = { success: true, invite_code: code, expire_at: store.iso(store.now() + 7 * 86400_000) };
    if (text) {
      const target = store.users.get(text) ?? store.findUserByName(text);
      if (!target || target.system) throw notFound('用户不存在');
      if (store.membership(c.id, target.id)) throw badRequest('该用户已是社区成员');
      store.addMember(c.id, target.id);
      hub.deliver([target.id], { type: 'community_changed', community_id: c.id });
      answer.invited_user_id = target.id;
    }
    return answer;
  });

  r.add('PUT', '/api/communities/:id/members/:memberId/role', ({ store, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 4);
    const m = store.membership(c.id, params.memberId);
    if (!m) throw notFound('成员不存在');
    if (!['admin', 'member'].includes(body.role)) throw badRequest('无效的角色');
    m.role = body.role;
    return { success: true };
  });

  r.add('PUT', '/api/communities/:id/members/:memberId/permission', ({ store, hub, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 4);
    const m = store.membership(c.id, params.memberId);
    if (!m) throw notFound('成员不存在');
    const level = Number(body.permission_level);
    if (!Number.isInteger(level) || level < 1 || level > 4) throw badRequest('无效的权限等级');
    if (params.memberId === c.owner_id) throw badRequest('不能修改社区所有者的权限');
    if (level >= levelOf(store, c.id, user.id) && user.id !== c.owner_id) throw forbidden('权限不足');
    m.permission_level = level;
    m.role = level >= 4 ? 'admin' : 'member';
    hub.deliver([params.memberId], { type: 'community_changed', community_id: c.id });
    return { success: true, permission_level: level };
  });

  r.add('PUT', '/api/communities/:id/members/:memberId/identity-group', ({ store, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 4);
    const m = store.membership(c.id, params.memberId);
    if (!m) throw notFound('成员不存在');
    const gid = body.identity_group_id ?? null;
    if (gid !== null && store.identityGroups.get(gid)?.community_id !== c.id) throw notFound('身份组不存在');
    m.identity_group_id = gid;
    return { success: true };
  });

  r.add('POST', '/api/communities/:id/transfer', ({ store, hub, user, params, body }) => {
    const c = communityOr404(store, params.id);
    if (c.owner_id !== user.id) throw forbidden('只有社区所有者可以转让社区');
    const target = store.membership(c.id, body.target_user_id);
    if (!target) throw badRequest('目标用户不是社区成员');
    const me = store.membership(c.id, user.id);
    Object.assign(me, { role: 'admin', permission_level: 4 });
    Object.assign(target, { role: 'owner', permission_level: 5 });
    c.owner_id = body.target_user_id;
    notifyCommunity(store, hub, c.id);
    return { success: true };
  });

  // ---- bots of a community ----

  r.add('GET', '/api/communities/:id/bots', ({ store, user, params }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 1);
    return { data: [...store.communityBots.get(c.id)].filter((b) => store.bots.has(b)).map((b) => botMemberRecord(store, b)) };
  });

  r.add('POST', '/api/communities/:id/bots', ({ store, hub, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 2);
    const bot = store.bots.get(String(body.bot_id ?? ''));
    if (!bot) throw notFound('机器人不存在');
    if (bot.owner_id !== user.id && levelOf(store, c.id, user.id) < 4) throw forbidden('只能添加自己的机器人');
    store.communityBots.get(c.id).add(bot.bot_id);
    const wanted = Array.isArray(body.channel_ids) && body.channel_ids.length ? body.channel_ids : null;
    for (const ch of store.channels.values()) {
      if (ch.community_id === c.id && (!wanted || wanted.includes(ch.id))) ch.bot_ids.add(bot.bot_id);
    }
    hub.deliver([...store.members.get(c.id).keys(), bot.owner_id], { type: 'member_joined', joined_member_ids: [bot.bot_id], community_id: c.id });
    return { success: true };
  });

  r.add('DELETE', '/api/communities/:id/bots/:botId', ({ store, hub, user, params }) => {
    const c = communityOr404(store, params.id);
    const bot = store.bots.get(params.botId);
    if (bot?.owner_id !== user.id) requireLevel(store, c.id, user.id, 4);
    store.communityBots.get(c.id).delete(params.botId);
    for (const ch of store.channels.values()) if (ch.community_id === c.id) ch.bot_ids.delete(params.botId);
    notifyCommunity(store, hub, c.id);
    return { success: true };
  });

  // ---- identity groups ----

  const groupsOf = (store, cid) => [...store.identityGroups.values()].filter((g) => g.community_id === cid).sort((a, b) => a.sort_order - b.sort_order);
  const groupRecord = (store, g) => ({
    ...g, member_count: [...store.members.get(g.community_id).values()].filter((m) => m.identity_group_id === g.id).length,
  });

  r.add('GET', '/api/communities/:id/identity-groups', ({ store, user, params }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 1);
    return { data: groupsOf(store, c.id).map((g) => groupRecord(store, g)) };
  });

  r.add('POST', '/api/communities/:id/identity-groups', ({ store, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 4);
    const name = String(body.name ?? '').trim();
    if (!name) throw badRequest('身份组名称不能为空');
    const g = { id: randomUUID(), community_id: c.id, name, color: String(body.color || '#99AAB5'), sort_order: groupsOf(store, c.id).length };
    store.identityGroups.set(g.id, g);
    return { success: true, data: groupRecord(store, g) };
  });

  r.add('PUT', '/api/communities/:id/identity-groups/reorder', ({ store, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 4);
    if (!Array.isArray(body.group_ids)) throw badRequest('group_ids 必须为列表');
    body.group_ids.forEach((gid, i) => {
      const g = store.identityGroups.get(gid);
      if (g?.community_id === c.id) g.sort_order = i;
    });
    return { success: true };
  });

  r.add('PUT', '/api/communities/:id/identity-groups/:groupId', ({ store, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 4);
    const g = store.identityGroups.get(params.groupId);
    if (!g || g.community_id !== c.id) throw notFound('身份组不存在');
    if (body.name !== undefined) {
      const name = String(body.name).trim();
      if (!name) throw badRequest('身份组名称不能为空');
      g.name = name;
    }
    if (typeof body.color === 'string') g.color = body.color;
    return { success: true, data: groupRecord(store, g) };
  });

  r.add('DELETE', '/api/communities/:id/identity-groups/:groupId', ({ store, user, params }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 4);
    const g = store.identityGroups.get(params.groupId);
    if (!g || g.community_id !== c.id) throw notFound('身份组不存在');
    store.identityGroups.delete(g.id);
    for (const m of store.members.get(c.id).values()) if (m.identity_group_id === g.id) m.identity_group_id = null;
    return { success: true };
  });

  // ---- categories ----

  r.add('GET', '/api/communities/:id/categories', ({ store, user, params }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 1);
    const data = [...store.categories.values()].filter((x) => x.community_id === c.id).sort((a, b) => a.sort_order - b.sort_order);
    return { data };
  });

  r.add('POST', '/api/categories', ({ store, hub, user, body }) => {
    const c = communityOr404(store, String(body.community_id ?? ''));
    requireLevel(store, c.id, user.id, 4);
    const name = String(body.name ?? '').trim();
    if (!name) throw badRequest('分类名称不能为空');
    const cat = store.createCategory(c.id, name);
    notifyCommunity(store, hub, c.id);
    return { success: true, data: { ...cat, type: 'category', channels: [] } };
  });

  r.add('PUT', '/api/categories/:id', ({ store, user, params, body }) => {
    const cat = store.categories.get(params.id);
    if (!cat) throw notFound('分类不存在');
    requireLevel(store, cat.community_id, user.id, 4);
    const name = String(body.name ?? '').trim();
    if (!name) throw badRequest('分类名称不能为空');
    cat.name = name;
    return { success: true, data: cat };
  });

  r.add('DELETE', '/api/categories/:id', ({ store, user, params }) => {
    const cat = store.categories.get(params.id);
    if (!cat) throw notFound('分类不存在');
    requireLevel(store, cat.community_id, user.id, 4);
    store.categories.delete(cat.id);
    for (const ch of store.channels.values()) if (ch.category_id === cat.id) ch.category_id = null;
    return { success: true };
  });

  // ---- channels ----

  r.add('GET', '/api/communities/:id/channels', ({ store, user, params }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 1);
    return { data: store.channelTree(c.id) };
  });

  r.add('POST', '/api/channels', ({ store, hub, user, body }) => {
    const c = communityOr404(store, String(body.community_id ?? ''));
    requireLevel(store, c.id, user.id, 3);
    const name = String(body.name ?? '').trim();
    if (!name) throw badRequest('频道名称不能为空');
    if (body.category_id && store.categories.get(body.category_id)?.community_id !== c.id) throw notFound('分类不存在');
    const ch = store.createChannel(c.id, { name, category_id: body.category_id || null, type: body.type });
    notifyCommunity(store, hub, c.id);
    return { success: true, data: store.channelNode(ch) };
  });

  r.add('PUT', '/api/channels/:id', ({ store, user, params, body }) => {
    const ch = channelOr404(store, params.id);
    requireLevel(store, ch.community_id, user.id, 3);
    if (body.name !== undefined) {
      const name = String(body.name).trim();
      if (!name) throw badRequest('频道名称不能为空');
      ch.name = name;
    }
    if (typeof body.description === 'string') ch.description = body.description;
    if (typeof body.allow_bot_at_members === 'boolean') ch.allow_bot_at_members = body.allow_bot_at_members;
    if (body.category_id !== undefined) {
      if (body.category_id && store.categories.get(body.category_id)?.community_id !== ch.community_id) throw notFound('分类不存在');
      ch.category_id = body.category_id || null;
    }
    return { success: true, data: store.channelNode(ch) };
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
    if (conv) {
      const data = [...conv.members.values()].map((m) => {
        if (m.type === 'bot') return botMemberRecord(store, m.id);
        const u = store.users.get(m.id);
        return { member_id: m.id, user_id: m.id, name: u?.username ?? 'Unknown', username: u?.username ?? '', avatar: u?.avatar ?? '', member_type: 'user', role: m.role };
      });
      return { data };
    }
    const ch = channelOr404(store, params.id);
    const data = [
      ...[...store.members.get(ch.community_id).values()].filter((m) => !ch.removed.has(m.user_id)).map((m) => memberRecord(store, ch.community_id, m)),
      ...[...ch.bot_ids].filter((b) => store.bots.has(b)).map((b) => botMemberRecord(store, b)),
    ];
    return { data };
  });

  r.add('POST', '/api/channels/:id/members', ({ store, hub, user, params, body }) => {
    const userIds = (Array.isArray(body.user_ids) ? body.user_ids : []).map(String);
    const botIds = (Array.isArray(body.bot_ids) ? body.bot_ids : []).map(String);
    const roleIds = (Array.isArray(body.role_ids) ? body.role_ids : []).map(String);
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
      requireLevel(store, ch.community_id, user.id, 3);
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

  r.add('DELETE', '/api/channels/:id/members/:memberId', ({ store, hub, user, params }) => {
    const conv = store.conversations.get(params.id);
    if (conv) {
      if (conv.creator_id !== user.id && !store.speaksFor(user.id, params.memberId)) throw forbidden('只有群主可以移除成员');
      conv.members.delete(params.memberId);
    } else {
      const ch = channelOr404(store, params.id);
      const bot = store.bots.get(params.memberId);
      if (!(bot && bot.owner_id === user.id)) requireLevel(store, ch.community_id, user.id, 3);
      if (bot) ch.bot_ids.delete(params.memberId);
      else ch.removed.add(params.memberId);
    }
    hub.deliver(store.recipientsOf(params.id), { type: 'community_changed', community_id: store.channels.get(params.id)?.community_id ?? null });
    return { success: true };
  });
}
