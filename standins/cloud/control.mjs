// Control surface for tests, under /__control/ (loopback only, never from a page).

import { badRequest, notFound, Router } from './http.mjs';
import { seedDemo } from './seed.mjs';
import { postMessage } from './messages.mjs';
import { openConversation } from './conversations.mjs';

function list(v) {
  return Array.isArray(v) ? v.map(String) : [];
}

export function controlRouter() {
  const r = new Router();

  r.add('POST', '/__control/reset', ({ store, hub }) => {
    hub.closeAll();
    store.reset();
    store.log.length = 0;
    return { ok: true };
  });

  r.add('POST', '/__control/seed', ({ store, hub }) => {
    hub.closeAll();
    store.reset();
    return { ok: true, demo: seedDemo(store) };
  });

  r.add('GET', '/__control/state', ({ store, hub }) => ({
    demo: store.demo,
    counts: {
      users: store.users.size, sessions: store.sessions.size, communities: store.communities.size, channels: store.channels.size,
      conversations: store.conversations.size, bots: store.bots.size, bindings: store.bindings.size,
    },
    sockets: hub.list(),
    policy: store.policy,
    clock_offset_ms: store.clockOffset,
    data_file: store.dataFile ?? null,
  }));

  r.add('POST', '/__control/users', ({ store, body }) => {
    const user = store.createUser({
      id: body.id, username: body.username, password: body.password, phone: body.phone ?? '', email: body.email ?? '',
      avatar: body.avatar ?? '', bio: body.bio ?? '',
    });
    if (body.staff) user.staff = true;
    const out = { user: store.authUser(user) };
    if (body.login) {
      const s = store.openSession(user.id, { machine_hash: body.machine_hash ?? '', device_name: body.device_name ?? '' });
      out.token = s.token;
    }
    return out;
  });

  r.add('POST', '/__control/sessions', ({ store, body }) => {
    if (!store.users.has(String(body.user_id ?? ''))) throw notFound('用户不存在');
    const s = store.openSession(String(body.user_id), { machine_hash: body.machine_hash ?? '', device_name: body.device_name ?? '', device_os: body.os ?? '' });
    return { token: s.token, session_id: s.id };
  });

  r.add('POST', '/__control/trust', ({ store, body }) => {
    store.trust(String(body.user_id ?? ''), String(body.machine_hash ?? ''));
    return { ok: true };
  });

  r.add('POST', '/__control/bots', ({ store, body }) => {
    if (!store.users.has(String(body.owner_id ?? ''))) throw notFound('用户不存在');
    const bot = store.createBot({
      owner_id: String(body.owner_id), name: String(body.name ?? '机器人'), bot_id: body.bot_id,
      machine_hash: body.machine_hash ?? '', device_name: body.device_name ?? '', avatar_url: body.avatar_url ?? '',
    });
    if (body.staff) bot.staff = true;
    if (body.online) store.botPresence.set(bot.bot_id, { status: 'online', machine_hash: bot.device_id, last_seen: store.now() });
    return store.botAccount(bot);
  });

  r.add('POST', '/__control/bindings', ({ store, body }) => {
    const bot = store.bots.get(String(body.bot_id ?? ''));
    if (!bot) throw notFound('机器人不存在');
    const agentId = String(body.agent_id ?? '');
    const bd = {
      bot_id: bot.bot_id, agent_id: agentId.startsWith('openclaw/') ? agentId : `openclaw/${agentId}`,
      agent_name: String(body.agent_name ?? agentId), device_id: String(body.machine_hash ?? bot.device_id ?? ''),
      device_name: String(body.device_name ?? bot.device_name ?? ''), uid: bot.owner_id, bound_at: store.iso(),
    };
    store.bindings.set(bot.bot_id, bd);
    if (bd.device_id) bot.device_id = bd.device_id;
    return { bound: true, ...bd };
  });

  r.add('POST', '/__control/communities', ({ store, body }) => {
    const owner = String(body.owner_id ?? '');
    if (!store.users.has(owner)) throw notFound('用户不存在');
    const c = store.createCommunity({ name: String(body.name ?? '社区'), owner_id: owner, avatar: body.avatar ?? '' });
    for (const m of list(body.members)) {
      if (!store.users.has(m)) throw notFound(`用户不存在: ${m}`);
      store.addMember(c.id, m);
    }
    for (const cat of Array.isArray(body.categories) ? body.categories : []) {
      const k = store.createCategory(c.id, String(cat.name ?? '分类'));
      for (const name of list(cat.channels)) store.createChannel(c.id, { name, category_id: k.id });
    }
    for (const name of list(body.channels)) store.createChannel(c.id, { name });
    for (const b of list(body.bots)) {
      if (!store.bots.has(b)) throw notFound(`机器人不存在: ${b}`);
      store.communityBots.get(c.id).add(b);
      for (const ch of store.channels.values()) if (ch.community_id === c.id) ch.bot_ids.add(b);
    }
    return { community: c, channels: store.channelTree(c.id) };
  });

  r.add('POST', '/__control/conversations', ({ store, hub, body }) => {
    const kind = body.kind === 'group' ? 'group' : 'dm';
    const creator = String(body.creator_id ?? '');
    if (!store.users.has(creator) && !store.bots.has(creator)) throw notFound('用户不存在');
    const { conv } = openConversation(store, hub, { kind, creator_id: creator, member_ids: list(body.member_ids), name: body.name });
    return { id: conv.id, kind: conv.kind, name: conv.name, members: [...conv.members.keys()] };
  });

  r.add('POST', '/__control/friends', ({ store, body }) => {
    const f = store.befriend(String(body.a ?? ''), String(body.b ?? ''));
    return { friendship_id: f.id, dm_id: f.dm_id };
  });

  // A message posted by anyone (a person on another machine, the system account, a bot).
  r.add('POST', '/__control/messages', ({ store, hub, body }) => {
    const channelId = String(body.channel_id ?? '');
    if (!store.channelExists(channelId)) throw notFound('频道不存在');
    const msg = postMessage(store, hub, channelId, {
      id: body.id, sender_id: String(body.sender_id ?? ''), sender_name: body.sender_name, sender_type: body.sender_type,
      content: body.content, timestamp: body.timestamp, quoted_id: body.quoted_id, mentioned_ids: body.mentioned_ids, mentions: body.mentions,
    });
    // For latency figures: the monotonic time (µs) just before the message's first socket write.
    return { ...msg, pushed_mono: hub.lastDeliveryMono };
  });

  // A status shown for a user or bot that sends no heartbeat of its own; null forgets it.
  r.add('POST', '/__control/presence', ({ store, body }) => {
    const id = String(body.id ?? body.user_id ?? body.bot_id ?? '');
    if (!store.users.has(id) && !store.bots.has(id)) throw notFound('用户不存在');
    if (body.status === null) store.pinnedPresence.delete(id);
    else if (['online', 'busy', 'idle', 'invisible', 'offline'].includes(body.status)) store.pinnedPresence.set(id, body.status);
    else throw badRequest('status 无效');
    return { ok: true, id, status: store.bots.has(id) ? store.botStatus(id) : store.userStatus(id) };
  });

  r.add('POST', '/__control/push', ({ hub, body }) => {
    if (!body.frame || typeof body.frame !== 'object') throw badRequest('frame 必须为对象');
    const ids = body.user_ids ? list(body.user_ids) : [String(body.user_id ?? '')];
    return { delivered: hub.deliver(ids, body.frame) };
  });

  r.add('POST', '/__control/notifications', ({ store, body }) => {
    const uid = String(body.user_id ?? '');
    if (!store.users.has(uid)) throw notFound('用户不存在');
    return store.notify(uid, String(body.type ?? 'system'), body.data ?? {});
  });

  r.add('GET', '/__control/log', ({ store, query }) => {
    const since = Number(query.since ?? 0) || 0;
    let entries = store.log.filter((e) => e.seq > since);
    if (query.via) entries = entries.filter((e) => e.via === query.via);
    if (query.type) entries = entries.filter((e) => e.type === query.type);
    if (query.path) entries = entries.filter((e) => e.path === query.path);
    if (query.user_id) entries = entries.filter((e) => e.user_id === query.user_id);
    return { entries, last_seq: store.seq };
  });

  r.add('DELETE', '/__control/log', ({ store }) => {
    store.log.length = 0;
    return { ok: true, last_seq: store.seq };
  });

  r.add('POST', '/__control/fail', ({ store, body }) => {
    const path = String(body.path ?? '');
    if (!path.startsWith('/')) throw badRequest('path 必须以 / 开头');
    const status = Number(body.status ?? 500);
    if (!Number.isInteger(status) || status < 200 || status > 599) throw badRequest('status 无效');
    const rule = {
      method: String(body.method ?? '*').toUpperCase(), path, status,
      empty: !!body.empty, raw: typeof body.raw === 'string' ? body.raw : undefined, body: body.body,
      times: Math.max(1, Number(body.times ?? 1) || 1),
    };
    store.faults.push(rule);
    return { ok: true, pending: store.faults.length };
  });

  r.add('GET', '/__control/fail', ({ store }) => ({ faults: store.faults }));
  r.add('DELETE', '/__control/fail', ({ store }) => { store.faults.length = 0; return { ok: true }; });

  r.add('POST', '/__control/verification-code', ({ store, body }) => {
    const code = String(body.code ?? '');
    if (!/^\d{4,8}$/.test(code)) throw badRequest('验证码须为 4 到 8 位数字');
    store.fixedCode = code;
    return { ok: true, code };
  });

  r.add('GET', '/__control/verification-codes', ({ store }) => ({ code: store.fixedCode, sent: store.codeLog }));

  r.add('POST', '/__control/clock', ({ store, body }) => {
    const ms = Number(body.advance_ms ?? 0);
    if (!Number.isFinite(ms)) throw badRequest('advance_ms 无效');
    store.clockOffset += ms;
    return { ok: true, now: store.iso(), offset_ms: store.clockOffset };
  });

  r.add('POST', '/__control/policy', ({ store, body }) => {
    const p = store.policy;
    if (body.new_device_verification !== undefined) {
      if (!['auto', 'always', 'never'].includes(body.new_device_verification)) throw badRequest('new_device_verification 无效');
      p.newDeviceVerification = body.new_device_verification;
    }
    if (body.socket_auth !== undefined) {
      if (!['session', 'token'].includes(body.socket_auth)) throw badRequest('socket_auth 无效');
      p.socketAuth = body.socket_auth;
    }
    if (body.banned_words !== undefined) p.bannedWords = list(body.banned_words);
    if (body.message_ids !== undefined) {
      if (!['client', 'cloud'].includes(body.message_ids)) throw badRequest('message_ids 无效');
      p.messageIds = body.message_ids;
    }
    return { ok: true, policy: p };
  });

  r.add('POST', '/__control/version', ({ store, body }) => {
    if (!body.manifest || typeof body.manifest !== 'object') throw badRequest('manifest 必须为对象');
    store.versionManifest = body.manifest;
    return { ok: true };
  });

  r.add('POST', '/__control/invite-codes', ({ store, body }) => {
    const code = String(body.code ?? '').toUpperCase();
    if (code.length !== 6) throw badRequest('邀请码须为 6 个字符');
    store.inviteCodes.add(code);
    return { ok: true };
  });

  r.add('GET', '/__control/sockets', ({ hub }) => ({ sockets: hub.list() }));
  r.add('GET', '/__control/mp-replies', ({ store }) => ({ replies: store.mpReplies }));

  return r;
}
