// Bots of a user, their agent bindings, bot presence and official accounts.

import { randomBytes, randomUUID } from 'node:crypto';
import { badRequest, forbidden, HttpError, notFound, requiredText } from './http.mjs';
import { newToken } from './ids.mjs';

function ownBot(store, userId, botId) {
  const b = store.bots.get(botId);
  if (!b) throw notFound('机器人不存在');
  if (b.owner_id !== userId) throw forbidden('无权操作该机器人');
  return b;
}

function bindingRecord(store, botId) {
  const bd = store.bindings.get(botId);
  if (!bd) return { bound: false, bot_id: botId, agent_id: null, agent_name: null, device_id: null };
  return { bound: true, ...bd };
}

/** Bots of a user grouped by the device that hosts them. */
export function devicesOf(store, userId, machineHash) {
  const groups = new Map();
  for (const b of store.bots.values()) {
    if (b.owner_id !== userId) continue;
    const key = b.device_id || '';
    if (!groups.has(key)) {
      groups.set(key, { device_id: key, device_name: b.device_name || (key ? '未命名设备' : '未绑定设备'), machine_status: 'offline', bots: [] });
    }
    const g = groups.get(key);
    g.bots.push(store.botAccount(b));
    if (store.botStatus(b.bot_id) === 'online') g.machine_status = 'online';
  }
  const devices = [...groups.values()];
  devices.sort((a, b) => (a.device_id === machineHash ? -1 : b.device_id === machineHash ? 1 : 0));
  return devices;
}

/** A value of letters and digits as the official-account platform takes it (Token, EncodingAESKey). */
function platformSecret(length) {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
  return [...randomBytes(length)].map((b) => alphabet[b % alphabet.length]).join('');
}

function setPresence(store, botIds, status, machineHash) {
  for (const id of botIds) store.botPresence.set(id, { status, machine_hash: machineHash, last_seen: store.now() });
}

export default function register(r) {
  r.add('GET', '/api/user/bots', ({ store, query }) => ({ devices: devicesOf(store, String(query.uid ?? ''), query.machine_hash ?? '') }));

  r.add('POST', '/api/user/bots', ({ store, hub, user, body }) => {
    const name = requiredText(body.name, '机器人名称不能为空');
    if (name.length > 32) throw badRequest('机器人名称不能超过32个字符');
    const bot = store.createBot({
      owner_id: user.id, name, avatar_url: String(body.avatar_url ?? ''), soul: String(body.soul ?? ''),
      machine_hash: String(body.machine_hash ?? ''), device_name: String(body.device_name ?? ''),
      knowledge_category: String(body.knowledge_category ?? ''),
    });
    hub.deliver([user.id], { type: 'new_bot', bot_id: bot.bot_id, uid: user.id });
    return store.botAccount(bot);
  });

  r.add('POST', '/api/user/bots/migrate-device', ({ store, hub, user, body }) => {
    const to = String(body.new_device_id ?? '');
    if (!to) throw badRequest('缺少 new_device_id');
    const ids = (Array.isArray(body.bot_ids) ? body.bot_ids : []).map(String);
    for (const id of ids) ownBot(store, user.id, id);
    for (const id of ids) {
      store.bots.get(id).device_id = to;
      const bd = store.bindings.get(id);
      if (bd) bd.device_id = to;
      hub.deliver([user.id], { type: 'bot_updated', bot_id: id, uid: user.id });
    }
    return { success: true, migrated: ids };
  });

  r.add('PUT', '/api/user/bots/:botId/token', ({ store, user, params }) => {
    const b = ownBot(store, user.id, params.botId);
    b.token = `bot_${newToken()}`;
    return { token: b.token };
  });

  r.add('PUT', '/api/user/bots/:botId', ({ store, hub, user, params, body }) => {
    const b = ownBot(store, user.id, params.botId);
    if (body.name !== undefined) {
      b.name = requiredText(body.name, '机器人名称不能为空');
    }
    for (const k of ['avatar_url', 'soul', 'device_name']) if (typeof body[k] === 'string') b[k] = body[k];
    if (typeof body.avatar === 'string' && body.avatar_url === undefined) b.avatar_url = body.avatar;
    hub.deliver([user.id], { type: 'bot_updated', bot_id: b.bot_id, uid: user.id });
    return store.botAccount(b);
  });

  r.add('DELETE', '/api/user/bots/:botId', ({ store, hub, user, params }) => {
    const b = ownBot(store, user.id, params.botId);
    store.bots.delete(b.bot_id);
    store.bindings.delete(b.bot_id);
    store.botPresence.delete(b.bot_id);
    for (const set of store.communityBots.values()) set.delete(b.bot_id);
    for (const ch of store.channels.values()) ch.bot_ids.delete(b.bot_id);
    for (const [id, c] of store.conversations) {
      if (!c.members.has(b.bot_id)) continue;
      if (c.kind === 'dm' && c.members.size <= 2) { store.conversations.delete(id); store.messages.delete(id); }
      else c.members.delete(b.bot_id);
    }
    hub.deliver([user.id], { type: 'bot_deleted', bot_id: b.bot_id, uid: user.id });
    return { success: true };
  });

  // ---- agent bindings ----

  r.add('GET', '/api/openclaw-agents', ({ store, user, query }) => {
    const data = [...store.bindings.values()].filter((bd) => bd.uid === user.id && (!query.machine_hash || bd.device_id === query.machine_hash));
    return { data };
  });

  r.add('POST', '/api/openclaw-agents/bind', ({ store, hub, user, body }) => {
    const b = ownBot(store, user.id, String(body.bot_id ?? ''));
    const agentId = String(body.agent_id ?? '');
    if (!/^openclaw\/[A-Za-z0-9][A-Za-z0-9_-]{0,63}$/.test(agentId)) throw badRequest('无效的 agent_id');
    const deviceId = String(body.machine_hash ?? '');
    const bd = {
      bot_id: b.bot_id, agent_id: agentId, agent_name: String(body.agent_name ?? agentId.slice('openclaw/'.length)),
      device_id: deviceId, device_name: String(body.device_name ?? ''), uid: user.id, bound_at: store.iso(),
    };
    store.bindings.set(b.bot_id, bd);
    if (deviceId) {
      b.device_id = deviceId;
      if (bd.device_name) b.device_name = bd.device_name;
    }
    hub.deliver([user.id], { type: 'bot_updated', bot_id: b.bot_id, uid: user.id });
    return { success: true, ...bindingRecord(store, b.bot_id) };
  });

  r.add('POST', '/api/openclaw-agents/bots/bindings', ({ store, user, body }) => {
    const out = {};
    for (const id of (Array.isArray(body.bot_ids) ? body.bot_ids : []).map(String)) {
      const b = store.bots.get(id);
      if (!b || b.owner_id !== user.id) continue;
      const rec = bindingRecord(store, id);
      out[id] = body.machine_hash && rec.bound && rec.device_id && rec.device_id !== body.machine_hash ? { ...rec, on_this_device: false } : rec;
    }
    return out;
  });

  r.add('GET', '/api/openclaw-agents/bot/:botId', ({ store, user, params }) => {
    ownBot(store, user.id, params.botId);
    return bindingRecord(store, params.botId);
  });

  // ---- bot presence ----

  r.add('POST', '/api/bot/sync', ({ store, user, body }) => {
    const hash = String(body.machine_hash ?? '');
    if (!hash) throw badRequest('缺少 machine_hash');
    const ids = (Array.isArray(body.bot_ids) ? body.bot_ids : []).map(String);
    for (const id of ids) ownBot(store, user.id, id);
    setPresence(store, ids, 'online', hash);
    return { success: true, online: ids };
  });

  r.add('POST', '/api/bot/heartbeat', ({ store, user, body }) => {
    const hash = String(body.machine_hash ?? '');
    let n = 0;
    for (const [id, p] of store.botPresence) {
      if (p.machine_hash === hash && store.bots.get(id)?.owner_id === user.id && p.status === 'online') { p.last_seen = store.now(); n++; }
    }
    return { success: true, refreshed: n };
  });

  // Also reached by a page-unload beacon, which carries no Authorization header:
  // without a token it is accepted only for a machine the user has signed in from.
  r.add('POST', '/api/bot/offline', ({ store, user, body }) => {
    const hash = String(body.machine_hash ?? '');
    const uid = String(body.uid ?? '');
    if (!user) {
      const known = store.sessionsOf(uid).some((s) => hash && s.machine_hash === hash);
      if (!known) throw new HttpError(401, '未登录或登录已过期');
    }
    const ids = [];
    for (const [id, p] of store.botPresence) {
      if (p.machine_hash === hash && store.bots.get(id)?.owner_id === uid) ids.push(id);
    }
    setPresence(store, ids, 'offline', hash);
    return { success: true, offline: ids };
  }, { auth: 'optional' });

  // ---- official accounts ----

  r.add('GET', '/api/mp/accounts', ({ store, query }) => ({
    items: [...store.mpAccounts.values()].filter((a) => a.uid === query.uid).map(({ app_secret, token, encoding_aes_key, ...pub }) => pub),
  }));

  r.add('POST', '/api/mp/accounts', ({ store, user, body, req }) => {
    const name = requiredText(body.name, '公众号名称不能为空');
    if (!body.appid) throw badRequest('缺少 appid');
    if (body.bot_id) ownBot(store, user.id, String(body.bot_id));
    const slug = `mp-${randomUUID().slice(0, 8)}`;
    const acc = {
      slug, uid: user.id, name, appid: String(body.appid), bot_id: String(body.bot_id ?? ''), status: 'active',
      callback_url: `http://${req.headers.host ?? '127.0.0.1'}/api/mp/callback/${slug}`, created_at: store.iso(),
      app_secret: String(body.app_secret ?? ''),
      token: String(body.token ?? '') || platformSecret(32),
      encoding_aes_key: String(body.encoding_aes_key ?? '') || platformSecret(43),
    };
    store.mpAccounts.set(slug, acc);
    // The creation answer carries the token and key in use once, for the platform's form.
    const { app_secret, ...created } = acc;
    return { success: true, ...created };
  });

  r.add('DELETE', '/api/mp/accounts/:slug', ({ store, user, params }) => {
    const acc = store.mpAccounts.get(params.slug);
    if (!acc || acc.uid !== user.id) throw notFound('公众号不存在');
    store.mpAccounts.delete(params.slug);
    return { success: true };
  });
}
