// Messages of every conversation (community channels, DMs, groups): history
// pages, posting, clearing, deleting and pinning.

import { badRequest, forbidden, notFound } from './http.mjs';
import { levelFromExp } from './ids.mjs';
import { COMMUNITY_ADMIN, canManageLower, levelIn } from './membership.mjs';

const MAX_CONTENT = 20000;
const DEFAULT_PAGE = 50;
const MAX_PAGE = 200;

function requireAccess(store, userId, channelId) {
  if (!store.channelExists(channelId)) throw notFound('频道不存在');
  if (!store.canAccess(userId, channelId)) throw forbidden('无权访问该频道');
}

/** Deleting someone else's message: a community admin, or a channel admin above the sender; in a group its creator. */
function mayDeleteOthers(store, userId, channelId, senderId) {
  const own = levelIn(store, channelId, userId);
  if (store.channels.has(channelId)) return own >= COMMUNITY_ADMIN || canManageLower(own, levelIn(store, channelId, senderId));
  return store.conversations.get(channelId)?.kind === 'group' && own > levelIn(store, channelId, senderId);
}

/** Clearing a whole history: a community admin in a channel, the creator of a group, either party of a DM. */
function mayClear(store, userId, channelId) {
  const conv = store.conversations.get(channelId);
  if (conv) return conv.kind === 'dm' ? conv.members.has(userId) : conv.creator_id === userId;
  return levelIn(store, channelId, userId) >= COMMUNITY_ADMIN;
}

function validSpans(v) {
  if (v === null || v === undefined) return null;
  if (!Array.isArray(v)) throw badRequest('mentions 必须为列表');
  return v.map((m) => ({ user_id: String(m?.user_id ?? ''), name: String(m?.name ?? ''), offset: Number(m?.offset) || 0, length: Number(m?.length) || 0 }));
}

const CLIENT_ID = /^[A-Za-z0-9_-]{1,64}$/;

/**
 * The id a client proposes for its message: kept when it is a plain token and the
 * policy keeps client ids; otherwise the cloud gives the message an id of its own.
 */
export function clientMessageId(store, id) {
  if (store.policy.messageIds === 'cloud') return undefined;
  const s = typeof id === 'string' || typeof id === 'number' ? String(id) : '';
  return CLIENT_ID.test(s) ? s : undefined;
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

export default function register(r) {
  r.add('GET', '/api/messages/sync', ({ store, user, query }) => {
    const channelId = String(query.channel_id ?? '');
    if (!channelId) throw badRequest('缺少 channel_id');
    requireAccess(store, user.id, channelId);
    let limit = Number.parseInt(query.limit ?? '', 10);
    if (!Number.isFinite(limit) || limit <= 0) limit = DEFAULT_PAGE;
    limit = Math.min(limit, MAX_PAGE);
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
      id: clientMessageId(store, body.id), sender_id: senderId, sender_name: body.sender_name, sender_type: senderType,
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
    if (!mayClear(store, user.id, params.id)) throw forbidden('权限不足');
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
    if (!store.speaksFor(user.id, list[i].sender_id) && !mayDeleteOthers(store, user.id, params.id, list[i].sender_id)) throw forbidden('只能删除自己的消息');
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
}
