// Direct messages and group chats: creating them, their lists, members,
// leaving, dissolving, read positions.

import { badRequest, forbidden, notFound, requiredText } from './http.mjs';

/** What the DM and group lists show of a conversation's state for one user. */
function summary(store, conv, userId) {
  const last = store.lastMessage(conv.id);
  return {
    last_message: last?.content ?? null,
    // A conversation without messages counts as active since its creation.
    last_message_at: last?.timestamp ?? (Date.parse(conv.created_at) || null),
    unread_count: store.unreadCount(userId, conv.id),
    creator_id: conv.creator_id,
    member_count: conv.members.size,
    created_at: conv.created_at,
  };
}

function dmRecord(store, conv, userId) {
  const others = [...conv.members.keys()].filter((m) => m !== userId);
  const peer = conv.members.size === 2 ? others[0] : null;
  const info = peer ? store.senderInfo(peer) : null;
  return {
    id: conv.id,
    dm_type: conv.kind,
    peer_id: peer,
    peer_type: peer ? info.type : null,
    display_name: conv.name || info?.name || '',
    display_avatar: conv.avatar || info?.avatar || '',
    name: conv.name,
    ...summary(store, conv, userId),
  };
}

function groupRecord(store, conv, userId) {
  return { id: conv.id, name: conv.name, avatar: conv.avatar, ...summary(store, conv, userId) };
}

/** The user's DMs or groups, the latest conversation first. */
function listOf(store, userId, kind, record) {
  return [...store.conversations.values()]
    .filter((c) => c.kind === kind && c.members.has(userId))
    .map((c) => record(store, c, userId))
    .sort((a, b) => (b.last_message_at ?? 0) - (a.last_message_at ?? 0));
}

function convOr404(store, id, kind) {
  const c = store.conversations.get(id);
  if (!c || (kind && c.kind !== kind)) throw notFound(kind === 'group' ? '群聊不存在' : '会话不存在');
  return c;
}

function dmMemberRecord(store, m) {
  if (m.type === 'bot') {
    const b = store.bots.get(m.id);
    return { user_id: m.id, name: b?.name ?? 'Unknown', username: b?.name ?? '', member_type: 'bot', avatar: b?.avatar_url ?? '', device_name: b?.device_name ?? '', owner_id: b?.owner_id ?? null, role: m.role };
  }
  const u = store.users.get(m.id);
  return { user_id: m.id, name: u?.username ?? 'Unknown', username: u?.username ?? '', member_type: u?.system ? 'system' : 'user', avatar: u?.avatar ?? '', role: m.role };
}

/** An unnamed group is named after its first three members: "群聊（A、B、C 等）". */
function memberNames(store, ids) {
  const names = ids.map((id) => store.senderInfo(id).name);
  return `群聊（${names.slice(0, 3).join('、')}${names.length > 3 ? ' 等' : ''}）`;
}

/** Creates (or finds, for a one-to-one DM) a conversation and tells its members. */
export function openConversation(store, hub, { kind, creator_id, member_ids, name }) {
  const ids = [...new Set(member_ids.map(String))].filter((id) => id !== creator_id);
  for (const id of ids) {
    if (!store.bots.has(id) && !store.users.has(id)) throw notFound(`用户不存在: ${id}`);
  }
  if (kind === 'dm' && ids.length === 0) throw badRequest('请选择会话成员');
  if (kind === 'group' && ids.length === 0) throw badRequest('请选择群聊成员');
  if (kind === 'dm' && ids.length === 1) {
    const existing = store.findDm(creator_id, ids[0]);
    if (existing) return { conv: existing, created: false };
  }
  const conv = store.createConversation({ kind, creator_id, member_ids: ids, name: name ? String(name) : kind === 'group' ? memberNames(store, ids) : '' });
  const frame = kind === 'group' ? { type: 'new_group', group_id: conv.id } : { type: 'new_dm', dm_id: conv.id };
  hub.deliver(store.recipientsOf(conv.id), frame);
  return { conv, created: true };
}

/** Deletes a DM or group with its messages and tells those who were in it. */
export function removeConversation(store, hub, conv) {
  const to = store.recipientsOf(conv.id);
  store.conversations.delete(conv.id);
  store.messages.delete(conv.id);
  hub.deliver(to, conv.kind === 'group' ? { type: 'new_group', group_id: conv.id, removed: true } : { type: 'new_dm', dm_id: conv.id, removed: true });
}

export default function register(r) {
  // ---- DMs ----

  r.add('GET', '/api/dm/list', ({ store, user }) => {
    return { data: listOf(store, user.id, 'dm', dmRecord) };
  });

  r.add('POST', '/api/dm', ({ store, hub, user, body }) => {
    const kind = body.dm_type === 'group' ? 'group' : 'dm';
    if (!Array.isArray(body.participant_ids)) throw badRequest('participant_ids 必须为列表');
    const { conv, created } = openConversation(store, hub, { kind, creator_id: user.id, member_ids: body.participant_ids, name: body.name });
    const rec = kind === 'group' ? groupRecord(store, conv, user.id) : dmRecord(store, conv, user.id);
    return { success: true, created, data: { ...rec, dm_id: conv.id } };
  });

  r.add('POST', '/api/dm/find-or-create', ({ store, hub, body }) => {
    const from = String(body.user_id ?? '');
    const target = String(body.target_id ?? '');
    if (!from || !target) throw badRequest('缺少 user_id 或 target_id');
    if (!store.users.has(target) && !store.bots.has(target)) throw notFound('用户不存在');
    let conv = store.findDm(from, target);
    if (!conv) {
      conv = store.createConversation({ kind: 'dm', creator_id: from, member_ids: [target] });
      hub.deliver(store.recipientsOf(conv.id), { type: 'new_dm', dm_id: conv.id });
    }
    return { success: true, data: { dm_id: conv.id } };
  });

  r.add('GET', '/api/dm/:id/members', ({ store, user, params }) => {
    const conv = convOr404(store, params.id);
    if (!store.canAccess(user.id, conv.id)) throw forbidden('无权访问该会话');
    return { members: [...conv.members.values()].map((m) => dmMemberRecord(store, m)) };
  });

  r.add('POST', '/api/dm/:id/members', ({ store, hub, user, params, body }) => {
    const conv = convOr404(store, params.id);
    if (!conv.members.has(user.id)) throw forbidden('无权访问该会话');
    const ids = (Array.isArray(body.participant_ids) ? body.participant_ids : []).map(String);
    for (const id of ids) if (!store.users.has(id) && !store.bots.has(id)) throw notFound(`用户不存在: ${id}`);
    for (const id of ids) if (!conv.members.has(id)) conv.members.set(id, { id, type: store.bots.has(id) ? 'bot' : 'user', role: 'member', joined_at: store.iso() });
    hub.deliver(store.recipientsOf(conv.id), { type: 'member_joined', joined_member_ids: ids, channel_id: conv.id });
    return { success: true };
  });

  r.add('DELETE', '/api/dm/:id/members/:memberId', ({ store, user, params }) => {
    const conv = convOr404(store, params.id);
    if (conv.creator_id !== user.id) throw forbidden('只有创建者可以移除成员');
    conv.members.delete(params.memberId);
    return { success: true };
  });

  const leave = ({ store, user, params }) => {
    const conv = convOr404(store, params.id);
    if (!conv.members.has(user.id)) throw forbidden('你不在该会话中');
    conv.members.delete(user.id);
    if (conv.creator_id === user.id) conv.creator_id = [...conv.members.keys()].find((m) => store.users.has(m)) ?? null;
    return { success: true };
  };
  const dissolve = ({ store, hub, user, params }) => {
    const conv = convOr404(store, params.id);
    if (conv.creator_id !== user.id) throw forbidden('只有创建者可以解散');
    removeConversation(store, hub, conv);
    return { success: true };
  };
  r.add('DELETE', '/api/dm/:id/leave', leave);
  r.add('DELETE', '/api/dm/:id/dissolve', dissolve);

  r.add('POST', '/api/dm/:id/transfer', ({ store, user, params, body }) => {
    const conv = convOr404(store, params.id);
    if (conv.creator_id !== user.id) throw forbidden('只有创建者可以转让');
    const to = String(body.new_owner_id ?? '');
    if (!conv.members.has(to) || !store.users.has(to)) throw badRequest('新的所有者不在该会话中');
    conv.creator_id = to;
    return { success: true };
  });

  r.add('PUT', '/api/dm/:id/read-status', ({ store, user, params, body }) => {
    const conv = convOr404(store, params.id);
    if (!conv.members.has(user.id)) throw forbidden('无权访问该会话');
    store.markRead(user.id, conv.id, body.last_read_msg_id);
    return { success: true };
  });

  r.add('GET', '/api/dm/:id/unread', ({ store, user, params }) => {
    const conv = convOr404(store, params.id);
    if (!conv.members.has(user.id)) throw forbidden('无权访问该会话');
    return { unread_count: store.unreadCount(user.id, conv.id) };
  });

  // ---- groups ----

  r.add('GET', '/api/groups', ({ store, user }) => {
    return { data: listOf(store, user.id, 'group', groupRecord) };
  });

  r.add('PUT', '/api/groups/:id', ({ store, hub, user, params, body }) => {
    const conv = convOr404(store, params.id, 'group');
    if (!conv.members.has(user.id)) throw forbidden('你不在该群聊中');
    const name = requiredText(body.name, '群聊名称不能为空');
    conv.name = name;
    hub.deliver(store.recipientsOf(conv.id), { type: 'new_group', group_id: conv.id, renamed: true });
    return { success: true, data: groupRecord(store, conv, user.id) };
  });

  r.add('DELETE', '/api/groups/:id/leave', (ctx) => { convOr404(ctx.store, ctx.params.id, 'group'); return leave(ctx); });
  r.add('DELETE', '/api/groups/:id/dissolve', (ctx) => { convOr404(ctx.store, ctx.params.id, 'group'); return dissolve(ctx); });
}

