// Messages of every conversation (community channels, DMs, groups), and the
// DM and group lists.

import { badRequest, forbidden, notFound } from './http.mjs';
import { levelFromExp } from './ids.mjs';

const MAX_CONTENT = 20000;

function requireAccess(store, userId, channelId) {
  if (!store.channelExists(channelId)) throw notFound('频道不存在');
  if (!store.canAccess(userId, channelId)) throw forbidden('无权访问该频道');
}

function canModerate(store, userId, channelId) {
  const conv = store.conversations.get(channelId);
  if (conv) return conv.creator_id === userId;
  const ch = store.channels.get(channelId);
  return (store.membership(ch?.community_id, userId)?.permission_level ?? 0) >= 3;
}

function validSpans(v) {
  if (v === null || v === undefined) return null;
  if (!Array.isArray(v)) throw badRequest('mentions 必须为列表');
  return v.map((m) => ({ user_id: String(m?.user_id ?? ''), name: String(m?.name ?? ''), offset: Number(m?.offset) || 0, length: Number(m?.length) || 0 }));
}

/** Stores a message and delivers it over the socket to the channel's recipients. */
export function postMessage(store, hub, channelId, fields) {
  const content = typeof fields.content === 'string' ? fields.content : '';
  if (!content.trim()) throw badRequest('消息内容不能为空');
  if (content.length > MAX_CONTENT) throw badRequest('消息内容过长');
  if (store.policy.bannedWords.some((w) => w && content.includes(w))) throw badRequest('消息包含违规内容');
  const msg = store.addMessage(channelId, { ...fields, content, mentions: validSpans(fields.mentions) });
  hub.deliver(store.recipientsOf(channelId), store.messageFrame(msg));
  return msg;
}

function dmRecord(store, conv, userId) {
  const last = store.lastMessage(conv.id);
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
    last_message: last?.content ?? null,
    last_message_at: last?.timestamp ?? null,
    unread_count: store.unreadCount(userId, conv.id),
    creator_id: conv.creator_id,
    member_count: conv.members.size,
    created_at: conv.created_at,
  };
}

function groupRecord(store, conv, userId) {
  const last = store.lastMessage(conv.id);
  return {
    id: conv.id,
    name: conv.name,
    avatar: conv.avatar,
    last_message: last?.content ?? null,
    last_message_at: last?.timestamp ?? null,
    unread_count: store.unreadCount(userId, conv.id),
    creator_id: conv.creator_id,
    member_count: conv.members.size,
    created_at: conv.created_at,
  };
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
  const conv = store.createConversation({ kind, creator_id, member_ids: ids, name: name ? String(name) : '' });
  const frame = kind === 'group' ? { type: 'new_group', group_id: conv.id } : { type: 'new_dm', dm_id: conv.id };
  hub.deliver(store.recipientsOf(conv.id), frame);
  return { conv, created: true };
}

export default function register(r) {
  r.add('DELETE', '/api/channels/:id', ({ store, hub, user, params }) => {
    const conv = store.conversations.get(params.id);
    if (conv) {
      if (conv.creator_id !== user.id && !(conv.kind === 'dm' && conv.members.has(user.id))) throw forbidden('无权删除该会话');
      const to = store.recipientsOf(conv.id);
      store.conversations.delete(conv.id);
      store.messages.delete(conv.id);
      hub.deliver(to, conv.kind === 'group' ? { type: 'new_group', group_id: conv.id, removed: true } : { type: 'new_dm', dm_id: conv.id, removed: true });
      return { success: true };
    }
    const ch = store.channels.get(params.id);
    if (!ch) throw notFound('频道不存在');
    if ((store.membership(ch.community_id, user.id)?.permission_level ?? 0) < 3) throw forbidden('权限不足');
    store.channels.delete(ch.id);
    store.messages.delete(ch.id);
    hub.deliver([...store.members.get(ch.community_id).keys()], { type: 'community_changed', community_id: ch.community_id });
    return { success: true };
  });

  // ---- messages ----

  r.add('GET', '/api/messages/sync', ({ store, user, query }) => {
    const channelId = String(query.channel_id ?? '');
    if (!channelId) throw badRequest('缺少 channel_id');
    requireAccess(store, user.id, channelId);
    let limit = Number.parseInt(query.limit ?? '50', 10);
    if (!Number.isFinite(limit) || limit <= 0) limit = 50;
    limit = Math.min(limit, 200);
    let list = store.messages.get(channelId) ?? [];
    if (query.before) {
      const before = Number.isNaN(Number(query.before)) ? Date.parse(query.before) : Number(query.before);
      if (Number.isNaN(before)) throw badRequest('before 不是有效的时间');
      list = list.filter((m) => m.timestamp < before);
    }
    const sorted = [...list].sort((a, b) => a.timestamp - b.timestamp);
    const page = sorted.slice(Math.max(0, sorted.length - limit));
    return { messages: page, has_more: sorted.length > page.length };
  });

  r.add('GET', '/api/channels/:id/messages', ({ store, user, params }) => {
    requireAccess(store, user.id, params.id);
    return { data: store.messages.get(params.id) ?? [] };
  });

  r.add('GET', '/api/poll', ({ store, user, query }) => {
    const channelId = String(query.channel_id ?? '');
    requireAccess(store, user.id, channelId);
    const messages = (store.messages.get(channelId) ?? []).slice(-50);
    return { messages, count: messages.length };
  });

  r.add('POST', '/api/channels/:id/messages', ({ store, hub, user, params, body }) => {
    requireAccess(store, user.id, params.id);
    const senderId = String(body.sender_id ?? user.id);
    if (!store.speaksFor(user.id, senderId)) throw forbidden('无权以其他用户身份发送消息');
    const senderType = store.bots.has(senderId) ? 'bot' : 'user';
    if (body.sender_type && body.sender_type !== senderType) throw badRequest('sender_type 与发送者不符');
    if (!store.partiesOf(params.id).includes(senderId)) throw forbidden('发送者不在该频道中');
    const msg = postMessage(store, hub, params.id, {
      id: body.id, sender_id: senderId, sender_name: body.sender_name, sender_type: senderType,
      content: body.content, quoted_id: body.quoted_id ?? null, mentioned_ids: body.mentioned_ids, mentions: body.mentions,
    });
    const answer = { success: true, ...msg };
    if (msg.user_xp !== undefined) {
      answer.sender_xp = msg.user_xp;
      answer.sender_level = levelFromExp(msg.user_xp).level;
    }
    return answer;
  });

  r.add('DELETE', '/api/channels/:id/messages', ({ store, hub, user, params }) => {
    requireAccess(store, user.id, params.id);
    if (!canModerate(store, user.id, params.id)) throw forbidden('权限不足');
    store.messages.set(params.id, []);
    const to = store.recipientsOf(params.id);
    hub.deliver(to, { type: 'community_changed', community_id: store.channels.get(params.id)?.community_id ?? null, channel_id: params.id });
    return { success: true };
  });

  r.add('DELETE', '/api/channels/:id/messages/:messageId', ({ store, hub, user, params }) => {
    requireAccess(store, user.id, params.id);
    const list = store.messages.get(params.id) ?? [];
    const i = list.findIndex((m) => m.id === params.messageId);
    if (i < 0) throw notFound('消息不存在');
    if (!store.speaksFor(user.id, list[i].sender_id) && !canModerate(store, user.id, params.id)) throw forbidden('只能删除自己的消息');
    list.splice(i, 1);
    hub.deliver(store.recipientsOf(params.id), { type: 'message_deleted', message_id: params.messageId, channel_id: params.id });
    return { success: true };
  });

  r.add('PUT', '/api/channels/:id/messages/:messageId/pin', ({ store, hub, user, params }) => {
    requireAccess(store, user.id, params.id);
    const m = (store.messages.get(params.id) ?? []).find((x) => x.id === params.messageId);
    if (!m) throw notFound('消息不存在');
    m.is_pinned = !m.is_pinned;
    hub.deliver(store.recipientsOf(params.id), { type: m.is_pinned ? 'message_pinned' : 'message_unpinned', message_id: m.id, channel_id: params.id });
    return { success: true, is_pinned: m.is_pinned };
  });

  // ---- DMs ----

  r.add('GET', '/api/dm/list', ({ store, user }) => {
    const data = [...store.conversations.values()]
      .filter((c) => c.kind === 'dm' && c.members.has(user.id))
      .map((c) => dmRecord(store, c, user.id))
      .sort((a, b) => (b.last_message_at ?? 0) - (a.last_message_at ?? 0));
    return { data };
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
    const to = store.recipientsOf(conv.id);
    store.conversations.delete(conv.id);
    store.messages.delete(conv.id);
    hub.deliver(to, conv.kind === 'group' ? { type: 'new_group', group_id: conv.id, removed: true } : { type: 'new_dm', dm_id: conv.id, removed: true });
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
    const data = [...store.conversations.values()]
      .filter((c) => c.kind === 'group' && c.members.has(user.id))
      .map((c) => groupRecord(store, c, user.id))
      .sort((a, b) => (b.last_message_at ?? 0) - (a.last_message_at ?? 0));
    return { data };
  });

  r.add('PUT', '/api/groups/:id', ({ store, hub, user, params, body }) => {
    const conv = convOr404(store, params.id, 'group');
    if (!conv.members.has(user.id)) throw forbidden('你不在该群聊中');
    const name = String(body.name ?? '').trim();
    if (!name) throw badRequest('群聊名称不能为空');
    conv.name = name;
    hub.deliver(store.recipientsOf(conv.id), { type: 'new_group', group_id: conv.id, renamed: true });
    return { success: true, data: groupRecord(store, conv, user.id) };
  });

  r.add('DELETE', '/api/groups/:id/leave', (ctx) => { convOr404(ctx.store, ctx.params.id, 'group'); return leave(ctx); });
  r.add('DELETE', '/api/groups/:id/dissolve', (ctx) => { convOr404(ctx.store, ctx.params.id, 'group'); return dissolve(ctx); });
}
