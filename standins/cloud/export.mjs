// The export of a conversation's whole history as plain text (GET /api/channels/:id/export).

import { forbidden, notFound, TextBody } from './http.mjs';

const pad = (n) => String(n).padStart(2, '0');

/** "2026-03-07 09:05:00" in UTC. */
function stamp(ms) {
  const d = new Date(ms);
  return `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())} ${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:${pad(d.getUTCSeconds())}`;
}

function conversationName(store, id) {
  return store.channels.get(id)?.name ?? store.conversations.get(id)?.name ?? id;
}

/**
 * The layout: a title line, the export time, the message count, a rule, then one line per message,
 * oldest first ("[time] name: text", the text's own line breaks kept), and a final line feed.
 */
export function exportText(store, channelId) {
  const messages = store.messages.get(channelId) ?? [];
  const lines = [
    `聊天记录导出：${conversationName(store, channelId)}`,
    `导出时间：${stamp(store.now())} (UTC)`,
    `消息数量：${messages.length}`,
    '----------------------------------------',
    ...messages.map((m) => `[${stamp(m.timestamp)}] ${m.sender_name}: ${m.content}`),
  ];
  return `${lines.join('\n')}\n`;
}

export default function register(r) {
  r.add('GET', '/api/channels/:id/export', ({ store, user, params }) => {
    if (!store.channelExists(params.id)) throw notFound('频道不存在');
    if (!store.canAccess(user.id, params.id)) throw forbidden('无权导出该会话的聊天记录');
    return new TextBody(exportText(store, params.id));
  });
}
