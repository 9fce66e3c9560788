// Data of the local cloud service and the operations the route modules share.
// It lives in memory; persist.mjs writes it to a data folder when asked to.
// `reset()` forgets everything.

import { randomUUID } from 'node:crypto';
import {
  SYSTEM_ID, LOGISTICS_ID, newUserId, newBotId, newPlainId, newGroupId, newDmId,
  newMessageId, newToken, hashPassword, levelFromExp, isBotId,
} from './ids.mjs';
import { HttpError } from './http.mjs';
import { addDefaultBotGroup } from './identityGroups.mjs';

const DEFAULT_POLICY = {
  // "auto": a login from a machine the user has never used, when the user
  // already has a trusted machine and a bound phone or e-mail, needs a code.
  newDeviceVerification: 'auto',
  // "session": a socket "register" without a token is accepted when the user
  // has a live session from that machine hash; "token": a token is required.
  socketAuth: 'session',
  bannedWords: ['违规词'],
  // "client": a message keeps the id its client proposed unless that id is taken;
  // "cloud": every message gets an id of the cloud's own.
  messageIds: 'client',
  codeResendMs: 60_000,
  presenceTtlMs: 90_000,
};

export class Store {
  constructor() {
    this.seq = 0;
    this.log = [];
    this.onChange = null; // set by the data folder when the data is kept on disk
    this.reset();
  }

  /** Called after anything that may have changed the kept data. */
  changed() {
    this.onChange?.();
  }

  reset() {
    this.clockOffset = 0;
    this.policy = { ...DEFAULT_POLICY };
    this.fixedCode = '123456';
    this.users = new Map();
    this.sessions = new Map(); // token → session
    this.trusted = new Map(); // user id → Set of machine hashes
    this.challenges = new Map();
    this.codes = new Map(); // "phone:138..." → {code, expires_at, sent_at}
    this.codeLog = [];
    this.inviteCodes = new Set(['TIDARO', 'XD2026']);
    this.securityLogs = new Map();
    this.presence = new Map();
    this.pinnedPresence = new Map(); // user or bot id → status shown while it sends no heartbeat (demo members)
    this.communities = new Map();
    this.members = new Map(); // community id → Map user id → membership
    this.sortOrders = new Map(); // user id → Map community id → order
    this.categories = new Map();
    this.channels = new Map();
    this.identityGroups = new Map();
    this.communityBots = new Map(); // community id → Set bot ids
    this.conversations = new Map(); // DMs and groups
    this.messages = new Map(); // conversation or channel id → [message]
    this.messageIds = new Set(); // every message id handed out, never handed out again
    this.messageIdSource = newMessageId;
    this.readMarks = new Map(); // "user|channel" → timestamp of the last read message
    this.friendships = new Map();
    this.friendRequests = new Map();
    this.blocks = new Set(); // "user|blocked"
    this.notifications = new Map(); // user id → [notification]
    this.bots = new Map();
    this.bindings = new Map(); // bot id → binding
    this.botPresence = new Map(); // bot id → {status, machine_hash, last_seen}
    this.mpAccounts = new Map();
    this.mpReplies = [];
    this.uploads = new Map(); // path → {data, contentType, name}
    this.faults = [];
    this.versionManifest = { version: '0.0.0', changelog: [], deb_url: null, rpm_url: null, appimage_url: null };
    this.demo = null;
    this.addSystemUser(SYSTEM_ID, '系统通知');
    this.addSystemUser(LOGISTICS_ID, '物流助手');
  }

  now() {
    return Date.now() + this.clockOffset;
  }

  iso(ms = this.now()) {
    return new Date(ms).toISOString();
  }

  // ---- ordered log of what the app sent (REST and socket) ----

  record(entry) {
    this.seq += 1;
    // `mono`: the monotonic clock in µs, shared by every process of the machine (latency figures).
    const e = { seq: this.seq, at: this.iso(), mono: Number(process.hrtime.bigint() / 1000n), ...entry };
    this.log.push(e);
    if (this.log.length > 5000) this.log.splice(0, this.log.length - 5000);
    return e;
  }

  // ---- users and sessions ----

  addSystemUser(id, name) {
    this.users.set(id, {
      id, username: name, password_hash: null, phone: '', email: '', avatar: '', bio: '',
      status: 'online', exp: 0, created_at: this.iso(), system: true,
    });
  }

  createUser({ id, username, password, phone = '', email = '', avatar = '', bio = '' }) {
    let uid = id;
    if (uid !== undefined) {
      if (typeof uid !== 'string' || uid.length !== 6) throw new HttpError(400, '用户 ID 必须为 6 个字符');
      if (this.users.has(uid)) throw new HttpError(400, '用户 ID 已存在');
    } else {
      do uid = newUserId(); while (this.users.has(uid));
    }
    if (username && this.findUserByName(username)) throw new HttpError(400, '用户名已存在');
    if (phone && this.findUserByPhone(phone)) throw new HttpError(400, '该手机号已注册');
    if (email && this.findUserByEmail(email)) throw new HttpError(400, '该邮箱已被使用');
    const user = {
      id: uid,
      username: username || (phone ? `用户${phone.slice(-4)}` : `用户${uid}`),
      password_hash: password ? hashPassword(password) : null,
      phone, email, avatar, bio,
      status: 'online', exp: 0, created_at: this.iso(), system: false,
    };
    this.users.set(uid, user);
    this.notifications.set(uid, []);
    return user;
  }

  findUserByName(name) {
    for (const u of this.users.values()) if (u.username === name) return u;
    return null;
  }

  findUserByPhone(phone) {
    for (const u of this.users.values()) if (phone && u.phone === phone) return u;
    return null;
  }

  findUserByEmail(email) {
    const e = String(email).toLowerCase();
    for (const u of this.users.values()) if (e && u.email.toLowerCase() === e) return u;
    return null;
  }

  /** The public view of a user. */
  publicUser(u) {
    if (!u) return null;
    return {
      id: u.id, username: u.username, avatar: u.avatar, status: u.status, bio: u.bio,
      online_status: this.userStatus(u.id),
    };
  }

  /** The user record handed back at login and registration. */
  authUser(u) {
    const lv = levelFromExp(u.exp);
    return {
      id: u.id, username: u.username, avatar: u.avatar, phone: u.phone, email: u.email,
      status: u.status, bio: u.bio, exp: u.exp, level: lv.level, title: lv.title, created_at: u.created_at,
    };
  }

  openSession(userId, { machine_hash = '', device_name = '', device_os = '', ip = '127.0.0.1' } = {}) {
    const token = newToken();
    const session = {
      id: randomUUID(), token, user_id: userId, machine_hash, device_name, os: device_os,
      brand: '', model: '', ip, created_at: this.iso(), last_active: this.iso(),
    };
    this.sessions.set(token, session);
    if (machine_hash) this.trust(userId, machine_hash);
    return session;
  }

  trust(userId, machineHash) {
    if (!this.trusted.has(userId)) this.trusted.set(userId, new Set());
    this.trusted.get(userId).add(machineHash);
  }

  sessionsOf(userId) {
    return [...this.sessions.values()].filter((s) => s.user_id === userId);
  }

  endSessions(predicate) {
    for (const [token, s] of this.sessions) if (predicate(s)) this.sessions.delete(token);
  }

  securityLog(userId, action, extra = {}) {
    if (!this.securityLogs.has(userId)) this.securityLogs.set(userId, []);
    this.securityLogs.get(userId).unshift({ id: randomUUID(), action, created_at: this.iso(), ip: '127.0.0.1', ...extra });
  }

  // ---- verification codes ----

  issueCode(type, target) {
    const key = `${type}:${target}`;
    const now = this.now();
    const old = this.codes.get(key);
    if (old && now - old.sent_at < this.policy.codeResendMs) {
      throw new HttpError(429, '验证码发送过于频繁，请稍后再试');
    }
    const ttl = type === 'email' ? 15 * 60_000 : 5 * 60_000;
    const entry = { code: this.fixedCode, sent_at: now, expires_at: now + ttl };
    this.codes.set(key, entry);
    this.codeLog.push({ type, target, code: entry.code, at: this.iso(now) });
    return entry;
  }

  /** Checks a code and consumes it on success. */
  checkCode(type, target, code) {
    const key = `${type}:${target}`;
    const entry = this.codes.get(key);
    if (!entry || entry.expires_at < this.now()) return false;
    if (String(code) !== entry.code) return false;
    this.codes.delete(key);
    return true;
  }

  // ---- presence ----

  userStatus(userId) {
    const p = this.presence.get(userId);
    const live = p && this.now() - p.last_seen <= this.policy.presenceTtlMs ? p.status : null;
    const status = live ?? this.pinnedPresence.get(userId) ?? 'offline';
    return status === 'invisible' ? 'offline' : status;
  }

  botStatus(botId) {
    const p = this.botPresence.get(botId);
    if (p && p.status === 'online' && this.now() - p.last_seen <= 3 * 60_000) return 'online';
    return this.pinnedPresence.get(botId) === 'online' ? 'online' : 'offline';
  }

  // ---- bots ----

  createBot({ owner_id, name, bot_id, avatar_url = '', soul = '', machine_hash = '', device_name = '', knowledge_category = '' }) {
    let id = bot_id;
    if (id !== undefined) {
      if (!isBotId(id)) throw new HttpError(400, '机器人 ID 必须为 9 位数字');
      if (this.bots.has(id)) throw new HttpError(400, '机器人 ID 已存在');
    } else {
      do id = newBotId(); while (this.bots.has(id));
    }
    const bot = {
      bot_id: id, name, avatar_url, token: `bot_${newToken()}`, status: 'active',
      create_time: this.iso(), owner_id, soul, device_id: machine_hash, device_name, knowledge_category,
    };
    this.bots.set(id, bot);
    return bot;
  }

  /** BotAccount as answered to its owner. */
  botAccount(b) {
    return {
      bot_id: b.bot_id, name: b.name, avatar_url: b.avatar_url, avatar: b.avatar_url, token: b.token,
      status: b.status, create_time: b.create_time, owner_id: b.owner_id, device_id: b.device_id,
      device_name: b.device_name, online_status: this.botStatus(b.bot_id),
    };
  }

  /** True when `id` is the user or one of the user's bots. */
  speaksFor(userId, id) {
    if (id === userId) return true;
    const bot = this.bots.get(id);
    return !!bot && bot.owner_id === userId;
  }

  // ---- communities ----

  membership(communityId, userId) {
    return this.members.get(communityId)?.get(userId) ?? null;
  }

  addMember(communityId, userId, { role = 'member', permission_level = 2 } = {}) {
    if (!this.members.has(communityId)) this.members.set(communityId, new Map());
    const m = this.members.get(communityId);
    if (!m.has(userId)) {
      m.set(userId, { user_id: userId, role, permission_level, identity_group_id: null, joined_at: this.iso() });
    }
    return m.get(userId);
  }

  createCommunity({ name, avatar = '', owner_id, description = '' }) {
    let id;
    do id = newPlainId(); while (this.communities.has(id));
    const c = { id, name, avatar, owner_id, description, created_at: this.iso() };
    this.communities.set(id, c);
    this.communityBots.set(id, new Set());
    this.addMember(id, owner_id, { role: 'owner', permission_level: 5 });
    addDefaultBotGroup(this, id);
    return c;
  }

  createCategory(communityId, name) {
    let id;
    do id = newPlainId(); while (this.categories.has(id) || this.channels.has(id));
    const order = [...this.categories.values()].filter((c) => c.community_id === communityId).length;
    const cat = { id, community_id: communityId, name, sort_order: order };
    this.categories.set(id, cat);
    return cat;
  }

  createChannel(communityId, { name, category_id = null, description = '', type = 'group' }) {
    let id;
    do id = newPlainId(); while (this.categories.has(id) || this.channels.has(id));
    const order = [...this.channels.values()].filter((c) => c.community_id === communityId).length;
    const ch = {
      id, community_id: communityId, category_id: category_id || null, name, type: type === 'category' ? 'group' : type || 'group',
      description, allow_bot_at_members: true, sort_order: order, bot_ids: new Set(), removed: new Set(),
      created_at: this.iso(),
    };
    this.channels.set(id, ch);
    this.messages.set(id, []);
    return ch;
  }

  channelNode(ch) {
    return {
      id: ch.id, name: ch.name, type: ch.type, channel_type: ch.type, community_id: ch.community_id,
      category_id: ch.category_id, description: ch.description, allow_bot_at_members: ch.allow_bot_at_members,
      sort_order: ch.sort_order,
    };
  }

  /** The channel tree of a community: categories with their channels, then channels outside any category. */
  channelTree(communityId) {
    const cats = [...this.categories.values()]
      .filter((c) => c.community_id === communityId)
      .sort((a, b) => a.sort_order - b.sort_order);
    const chans = [...this.channels.values()]
      .filter((c) => c.community_id === communityId)
      .sort((a, b) => a.sort_order - b.sort_order);
    const loose = chans.filter((c) => !c.category_id || !this.categories.has(c.category_id)).map((c) => this.channelNode(c));
    const tree = cats.map((cat) => ({
      id: cat.id, name: cat.name, type: 'category', channel_type: 'category', community_id: communityId,
      sort_order: cat.sort_order,
      channels: chans.filter((c) => c.category_id === cat.id).map((c) => this.channelNode(c)),
    }));
    return [...tree, ...loose];
  }

  deleteCommunity(id) {
    for (const ch of [...this.channels.values()]) if (ch.community_id === id) { this.channels.delete(ch.id); this.messages.delete(ch.id); }
    for (const cat of [...this.categories.values()]) if (cat.community_id === id) this.categories.delete(cat.id);
    for (const g of [...this.identityGroups.values()]) if (g.community_id === id) this.identityGroups.delete(g.id);
    this.communities.delete(id);
    this.members.delete(id);
    this.communityBots.delete(id);
  }

  // ---- conversations (community channels, DMs, groups) ----

  createConversation({ kind, creator_id, member_ids, name = '', avatar = '' }) {
    const botPeer = kind === 'dm' ? [creator_id, ...member_ids].find((m) => this.bots.has(m)) : undefined;
    let id;
    do id = kind === 'group' ? newGroupId() : newDmId(botPeer); while (this.conversations.has(id) || this.messages.has(id));
    const members = new Map();
    for (const m of [creator_id, ...member_ids]) {
      if (!members.has(m)) {
        members.set(m, { id: m, type: this.bots.has(m) ? 'bot' : 'user', role: m === creator_id ? 'owner' : 'member', joined_at: this.iso() });
      }
    }
    const conv = { id, kind, name, avatar, creator_id, members, created_at: this.iso() };
    this.conversations.set(id, conv);
    this.messages.set(id, []);
    return conv;
  }

  /** The one-to-one DM between two parties, if any. */
  findDm(a, b) {
    for (const c of this.conversations.values()) {
      if (c.kind === 'dm' && c.members.size === 2 && c.members.has(a) && c.members.has(b)) return c;
    }
    return null;
  }

  /** Ids of the parties of a conversation or channel (users and bots). */
  partiesOf(channelId) {
    const conv = this.conversations.get(channelId);
    if (conv) return [...conv.members.keys()];
    const ch = this.channels.get(channelId);
    if (!ch) return [];
    const users = [...(this.members.get(ch.community_id)?.keys() ?? [])].filter((u) => !ch.removed.has(u));
    return [...users, ...ch.bot_ids];
  }

  /** True when the user, or one of the user's bots, takes part in the channel. */
  canAccess(userId, channelId) {
    return this.partiesOf(channelId).some((p) => this.speaksFor(userId, p));
  }

  /** Users whose apps receive the channel's messages: user parties and owners of bot parties. */
  recipientsOf(channelId) {
    const out = new Set();
    for (const p of this.partiesOf(channelId)) {
      const bot = this.bots.get(p);
      if (bot) out.add(bot.owner_id);
      else out.add(p);
    }
    return [...out];
  }

  channelExists(id) {
    return this.channels.has(id) || this.conversations.has(id);
  }

  senderInfo(id) {
    const bot = this.bots.get(id);
    if (bot) return { name: bot.name, avatar: bot.avatar_url, type: 'bot' };
    const u = this.users.get(id);
    return { name: u?.username ?? 'Unknown', avatar: u?.avatar ?? '', type: 'user' };
  }

  /** Stores a message; awards experience to a human sender. → stored message */
  addMessage(channelId, f) {
    if (!this.messages.has(channelId)) this.messages.set(channelId, []);
    const list = this.messages.get(channelId);
    const now = this.now();
    const at = Number.isFinite(f.timestamp) ? f.timestamp : now;
    // Message ids are unique across the service: the second and six random digits collide within
    // a busy second, so a taken id (the client's or a generated one) is replaced.
    let id = f.id ? String(f.id) : '';
    while (!id || this.messageIds.has(id)) id = this.messageIdSource(at);
    this.messageIds.add(id);
    const info = this.senderInfo(f.sender_id);
    const msg = {
      id,
      channel_id: channelId,
      sender_id: f.sender_id,
      sender_name: f.sender_name || info.name,
      sender_avatar: f.sender_avatar ?? info.avatar,
      sender_type: f.sender_type || info.type,
      content: f.content,
      timestamp: at,
      created_at: this.iso(at),
      quoted_id: f.quoted_id ?? null,
      mentioned_ids: Array.isArray(f.mentioned_ids) ? f.mentioned_ids.map(String) : [],
      mentions: Array.isArray(f.mentions) ? f.mentions : null,
      is_pinned: false,
    };
    const sender = this.users.get(f.sender_id);
    if (sender && msg.sender_type === 'user' && !sender.system) {
      sender.exp += 2;
      msg.user_xp = sender.exp;
    }
    list.push(msg);
    return msg;
  }

  /** A chat message as the socket delivers it. */
  messageFrame(m) {
    return {
      type: 'message',
      message_id: m.id,
      channel_id: m.channel_id,
      sender_id: m.sender_id,
      sender_type: m.sender_type,
      sender_name: m.sender_name,
      sender_avatar: m.sender_avatar || undefined,
      content: m.content,
      timestamp: m.timestamp,
      quoted_id: m.quoted_id ?? undefined,
      user_xp: m.user_xp,
      mentioned_ids: m.mentioned_ids,
      mentions: m.mentions ?? undefined,
    };
  }

  lastMessage(channelId) {
    const list = this.messages.get(channelId) ?? [];
    return list[list.length - 1] ?? null;
  }

  unreadCount(userId, channelId) {
    const mark = this.readMarks.get(`${userId}|${channelId}`) ?? 0;
    return (this.messages.get(channelId) ?? []).filter((m) => m.timestamp > mark && !this.speaksFor(userId, m.sender_id)).length;
  }

  markRead(userId, channelId, messageId) {
    const list = this.messages.get(channelId) ?? [];
    const m = list.find((x) => x.id === messageId) ?? list[list.length - 1];
    this.readMarks.set(`${userId}|${channelId}`, m ? m.timestamp : this.now());
  }

  // ---- notifications ----

  notify(userId, type, data) {
    if (!this.notifications.has(userId)) this.notifications.set(userId, []);
    const n = { id: randomUUID(), type, data: { created_at: this.iso(), ...data }, isRead: false, createdAt: this.iso() };
    this.notifications.get(userId).unshift(n);
    return n;
  }

  // ---- friends ----

  friendshipBetween(a, b) {
    for (const f of this.friendships.values()) if ((f.a === a && f.b === b) || (f.a === b && f.b === a)) return f;
    return null;
  }

  befriend(a, b) {
    const existing = this.friendshipBetween(a, b);
    if (existing) return existing;
    const dm = this.findDm(a, b) ?? this.createConversation({ kind: 'dm', creator_id: a, member_ids: [b] });
    const f = { id: randomUUID(), a, b, created_at: this.iso(), dm_id: dm.id };
    this.friendships.set(f.id, f);
    return f;
  }

  // ---- uploads ----

  putUpload(dir, name, contentType, data, key = randomUUID()) {
    const ext = (/\.([A-Za-z0-9]{1,8})$/.exec(name || '')?.[1] ?? 'bin').toLowerCase();
    const path = `/uploads/${dir}/${key}.${ext}`;
    this.uploads.set(path, { data, contentType, name: name || 'file' });
    return path;
  }
}
