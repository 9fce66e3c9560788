// Communities, guild entries, community members and their levels, and the bots
// of a community. Identity groups: identityGroups.mjs. Categories and channels: channels.mjs.

import { randomUUID } from 'node:crypto';
import { badRequest, forbidden, notFound, requiredText } from './http.mjs';
import {
  CHANNEL_ADMIN, COMMUNITY_ADMIN, botMemberRecord, canManageLower, communityOr404, levelOf, memberRecord, notifyCommunity, requireLevel,
} from './membership.mjs';

function communityRecord(store, c, userId) {
  return {
    id: c.id, name: c.name, avatar: c.avatar, icon: c.avatar, owner_id: c.owner_id, description: c.description,
    created_at: c.created_at, member_count: store.members.get(c.id)?.size ?? 0,
    sort_order: store.sortOrders.get(userId)?.get(c.id) ?? 0,
  };
}

/** A bot leaves the community and its channels: by its owner, or a community admin. */
function removeBot(store, hub, user, c, botId) {
  const bot = store.bots.get(botId);
  if (bot?.owner_id !== user.id) requireLevel(store, c.id, user.id, COMMUNITY_ADMIN);
  store.communityBots.get(c.id).delete(botId);
  for (const ch of store.channels.values()) if (ch.community_id === c.id) ch.bot_ids.delete(botId);
  notifyCommunity(store, hub, c.id);
  return { success: true };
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
    const name = requiredText(body.name, '社区名称不能为空');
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
    requireLevel(store, c.id, user.id, COMMUNITY_ADMIN);
    if (body.name !== undefined) {
      c.name = requiredText(body.name, '社区名称不能为空');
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
    // The people with their presence, then the community's bots (role and user_type "bot").
    const people = [...store.members.get(c.id).values()].map((m) => ({
      ...memberRecord(store, c.id, m), user_type: 'user', online_status: store.userStatus(m.user_id),
    }));
    const bots = [...store.communityBots.get(c.id)].filter((b) => store.bots.has(b)).map((b) => ({
      ...botMemberRecord(store, b), user_type: 'bot', online_status: store.botStatus(b),
    }));
    return { data: [...people, ...bots] };
  });

  r.add('DELETE', '/api/communities/:id/members/:memberId', ({ store, hub, user, params }) => {
    const c = communityOr404(store, params.id);
    if (store.communityBots.get(c.id)?.has(params.memberId)) return removeBot(store, hub, user, c, params.memberId);
    const target = store.membership(c.id, params.memberId);
    if (!target) throw notFound('成员不存在');
    if (params.memberId === c.owner_id) throw badRequest('社区所有者不能退出社区，请先转让或解散');
    if (params.memberId !== user.id) {
      requireLevel(store, c.id, user.id, COMMUNITY_ADMIN);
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
      const target = store.users.get(text) ?? store.findUserByName(text) ?? store.findUserByPhone(text) ?? store.findUserByEmail(text);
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
    requireLevel(store, c.id, user.id, COMMUNITY_ADMIN);
    const m = store.membership(c.id, params.memberId);
    if (!m) throw notFound('成员不存在');
    if (!['admin', 'member'].includes(body.role)) throw badRequest('无效的角色');
    m.role = body.role;
    return { success: true };
  });

  // A channel admin may set levels below its own (2 and 1) for members below it; a
  // community admin likewise up to 3; the owner up to 4. Bots stay at level 2.
  r.add('PUT', '/api/communities/:id/members/:memberId/permission', ({ store, hub, user, params, body }) => {
    const c = communityOr404(store, params.id);
    const own = requireLevel(store, c.id, user.id, CHANNEL_ADMIN);
    if (store.bots.has(params.memberId)) throw badRequest('机器人权限固定为普通成员，不可更改');
    const m = store.membership(c.id, params.memberId);
    if (!m) throw notFound('成员不存在');
    const level = Number(body.permission_level);
    if (!Number.isInteger(level) || level < 1 || level > 4) throw badRequest('无效的权限等级');
    if (params.memberId === c.owner_id) throw badRequest('不能修改社区所有者的权限');
    if (m.permission_level >= own || level >= own) throw forbidden('权限不足');
    m.permission_level = level;
    m.role = level >= COMMUNITY_ADMIN ? 'admin' : 'member';
    hub.deliver([params.memberId], { type: 'community_changed', community_id: c.id });
    return { success: true, permission_level: level };
  });

  r.add('PUT', '/api/communities/:id/members/:memberId/identity-group', ({ store, user, params, body }) => {
    const c = communityOr404(store, params.id);
    // Oneself at any level; another member only from an admin level above theirs.
    const own = requireLevel(store, c.id, user.id, 1);
    const m = store.membership(c.id, params.memberId);
    if (!m) throw notFound('成员不存在');
    if (params.memberId !== user.id && !canManageLower(own, m.permission_level)) throw forbidden('权限不足');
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
    if (bot.owner_id !== user.id && levelOf(store, c.id, user.id) < COMMUNITY_ADMIN) throw forbidden('只能添加自己的机器人');
    store.communityBots.get(c.id).add(bot.bot_id);
    const wanted = Array.isArray(body.channel_ids) && body.channel_ids.length ? body.channel_ids : null;
    for (const ch of store.channels.values()) {
      if (ch.community_id === c.id && (!wanted || wanted.includes(ch.id))) ch.bot_ids.add(bot.bot_id);
    }
    hub.deliver([...store.members.get(c.id).keys(), bot.owner_id], { type: 'member_joined', joined_member_ids: [bot.bot_id], community_id: c.id });
    return { success: true };
  });

  r.add('DELETE', '/api/communities/:id/bots/:botId', ({ store, hub, user, params }) =>
    removeBot(store, hub, user, communityOr404(store, params.id), params.botId));
}
