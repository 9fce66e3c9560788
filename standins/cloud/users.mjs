// Users: profile, account, bindings, password, devices and sessions, security
// logs, experience points, presence and search.

import { badRequest, notFound } from './http.mjs';
import { PHONE_RE, passwordRuleError, verifyPassword, hashPassword, levelFromExp, maskPhone, maskEmail } from './ids.mjs';

const STATUSES = ['online', 'busy', 'idle', 'invisible'];

function userOr404(store, id) {
  const u = store.users.get(id);
  if (!u || u.system) throw notFound('用户不存在');
  return u;
}

function xpRecord(u) {
  return { user_id: u.id, exp: u.exp, ...levelFromExp(u.exp) };
}

function sessionRecord(store, hub, s, current) {
  const connected = hub.list().some((x) => x.user_id === s.user_id && s.machine_hash && x.machine_hash === s.machine_hash);
  return {
    id: s.id,
    machine_hash: s.machine_hash,
    is_current: s.token === current,
    device_name: s.device_name,
    device: s.device_name,
    os: s.os,
    brand: s.brand,
    model: s.model,
    online_status: s.token === current || connected ? 'online' : 'offline',
    ip: s.ip,
    last_active: s.last_active,
    created_at: s.created_at,
  };
}

export default function register(r) {
  r.add('GET', '/api/users/search', ({ store, query }) => {
    const q = String(query.q ?? '').trim().toLowerCase();
    if (!q) return [];
    return [...store.users.values()]
      .filter((u) => !u.system && (u.id === q || u.username.toLowerCase().includes(q)))
      .slice(0, 20)
      .map((u) => ({ id: u.id, username: u.username, avatar: u.avatar }));
  });

  r.add('GET', '/api/users/:userId/profile', ({ store, params }) => {
    const u = userOr404(store, params.userId);
    return { ...store.publicUser(u), created_at: u.created_at };
  }, { exempt: ['params.userId'] });

  r.add('PUT', '/api/users/:userId/profile', ({ store, params, body }) => {
    const u = userOr404(store, params.userId);
    if (body.username !== undefined) {
      const name = String(body.username).trim();
      if (!name) throw badRequest('用户名不能为空');
      if (name.length > 32) throw badRequest('用户名不能超过32个字符');
      const other = store.findUserByName(name);
      if (other && other.id !== u.id) throw badRequest('用户名已存在');
      u.username = name;
    }
    if (body.status !== undefined) {
      if (!STATUSES.includes(body.status)) throw badRequest('无效的状态');
      u.status = body.status;
    }
    if (body.bio !== undefined) u.bio = String(body.bio).slice(0, 500);
    return { success: true, ...store.publicUser(u) };
  });

  r.add('PUT', '/api/users/:userId/avatar', ({ store, params, body }) => {
    const u = userOr404(store, params.userId);
    if (typeof body.avatar !== 'string' || !body.avatar) throw badRequest('头像不能为空');
    u.avatar = body.avatar;
    return { success: true, avatar: u.avatar };
  });

  r.add('GET', '/api/users/:userId/account', ({ store, params }) => {
    const u = userOr404(store, params.userId);
    return { id: u.id, username: u.username, avatar: u.avatar, phone: u.phone, email: u.email, created_at: u.created_at };
  });

  r.add('GET', '/api/users/:userId/security-status', ({ store, params }) => {
    const u = userOr404(store, params.userId);
    return { twofa_bound: !!(u.phone || u.email), phone_bound: !!u.phone, email_bound: !!u.email, password_set: !!u.password_hash };
  });

  r.add('GET', '/api/users/:userId/contact', ({ store, params }) => {
    const u = userOr404(store, params.userId);
    return { has_phone: !!u.phone, has_email: !!u.email, phone: maskPhone(u.phone), email: maskEmail(u.email) };
  });

  r.add('PUT', '/api/users/:userId/phone', ({ store, params, body }) => {
    const u = userOr404(store, params.userId);
    const phone = String(body.phone ?? '').trim();
    if (!PHONE_RE.test(phone)) throw badRequest('请输入正确的手机号');
    const other = store.findUserByPhone(phone);
    if (other && other.id !== u.id) throw badRequest('该手机号已被其他账号绑定');
    if (!store.checkCode('phone', phone, String(body.code ?? ''))) throw badRequest('验证码错误或已过期');
    u.phone = phone;
    store.securityLog(u.id, '绑定手机');
    return { success: true, phone };
  });

  r.add('PUT', '/api/users/:userId/email', ({ store, params, body }) => {
    const u = userOr404(store, params.userId);
    const email = String(body.email ?? '').trim();
    if (!email.includes('@')) throw badRequest('请输入正确的邮箱地址');
    const other = store.findUserByEmail(email);
    if (other && other.id !== u.id) throw badRequest('该邮箱已被其他账号绑定');
    if (!store.checkCode('email', email, String(body.code ?? ''))) throw badRequest('验证码错误或已过期');
    u.email = email;
    store.securityLog(u.id, '绑定邮箱');
    return { success: true, email };
  });

  r.add('POST', '/api/users/:userId/password/reset-code', ({ store, params, query }) => {
    const u = userOr404(store, params.userId);
    const method = query.method === 'email' ? 'email' : 'phone';
    const target = method === 'email' ? u.email : u.phone;
    if (!target) throw badRequest(method === 'email' ? '未绑定邮箱' : '未绑定手机号');
    store.issueCode(method, target);
    return { success: true, message: '验证码已发送', method };
  });

  r.add('PUT', '/api/users/:userId/password', ({ store, params, body }) => {
    const u = userOr404(store, params.userId);
    const next = typeof body.new_password === 'string' ? body.new_password : '';
    const rule = passwordRuleError(next);
    if (rule) throw badRequest(rule);
    if (body.code !== undefined) {
      const code = String(body.code);
      const ok = (u.phone && store.checkCode('phone', u.phone, code)) || (u.email && store.checkCode('email', u.email, code));
      if (!ok) throw badRequest('验证码错误或已过期');
    } else if (!verifyPassword(String(body.old_password ?? ''), u.password_hash)) {
      throw badRequest('原密码错误');
    }
    u.password_hash = hashPassword(next);
    store.securityLog(u.id, '修改密码');
    return { success: true };
  });

  r.add('GET', '/api/users/:userId/devices', ({ store, hub, params, token }) => {
    userOr404(store, params.userId);
    const sessions = store.sessionsOf(params.userId).map((s) => sessionRecord(store, hub, s, token));
    return { sessions };
  });

  r.add('DELETE', '/api/users/:userId/devices/:sessionId', ({ store, params, token }) => {
    const s = store.sessionsOf(params.userId).find((x) => x.id === params.sessionId);
    if (!s) throw notFound('设备不存在');
    if (s.token === token) throw badRequest('无法删除当前设备');
    store.sessions.delete(s.token);
    store.securityLog(params.userId, '删除设备', { device_name: s.device_name });
    return { success: true };
  });

  r.add('POST', '/api/users/:userId/sessions', ({ store, session, body }) => {
    if (typeof body.machine_hash === 'string' && body.machine_hash) {
      session.machine_hash = body.machine_hash;
      store.trust(session.user_id, body.machine_hash);
    }
    if (typeof body.os === 'string') session.os = body.os;
    if (typeof body.device_name === 'string') session.device_name = body.device_name;
    session.last_active = store.iso();
    return { success: true, session_id: session.id };
  });

  r.add('DELETE', '/api/users/:userId/sessions', ({ store, params }) => {
    store.endSessions((s) => s.user_id === params.userId);
    store.securityLog(params.userId, '退出全部设备');
    return { success: true };
  });

  r.add('GET', '/api/users/:userId/security-logs', ({ store, params }) => {
    userOr404(store, params.userId);
    return { logs: store.securityLogs.get(params.userId) ?? [] };
  });

  r.add('DELETE', '/api/users/:userId/account', ({ store, params }) => {
    const id = params.userId;
    userOr404(store, id);
    store.endSessions((s) => s.user_id === id);
    for (const [cid, m] of store.members) {
      m.delete(id);
      const c = store.communities.get(cid);
      if (c?.owner_id === id) store.deleteCommunity(cid);
    }
    for (const c of store.conversations.values()) c.members.delete(id);
    for (const [fid, f] of store.friendships) if (f.a === id || f.b === id) store.friendships.delete(fid);
    for (const [bid, b] of store.bots) if (b.owner_id === id) { store.bots.delete(bid); store.bindings.delete(bid); }
    store.users.delete(id);
    store.notifications.delete(id);
    return { success: true };
  });

  r.add('GET', '/api/users/:userId/xp', ({ store, params }) => xpRecord(userOr404(store, params.userId)));

  r.add('PUT', '/api/users/:userId/xp', ({ store, params, body }) => {
    const u = userOr404(store, params.userId);
    const amount = Number(body.amount);
    if (!Number.isFinite(amount) || amount < 0 || amount > 10000) throw badRequest('无效的经验值');
    u.exp += Math.floor(amount);
    return xpRecord(u);
  });

  // ---- presence ----

  r.add('POST', '/api/online-status/heartbeat', ({ store, user, body }) => {
    const status = STATUSES.includes(body.status) ? body.status : 'online';
    store.presence.set(user.id, { status, last_seen: store.now() });
    return { success: true, status };
  });

  r.add('GET', '/api/online-status/:id', ({ store, params }) => ({ user_id: params.id, status: store.userStatus(params.id) }));

  r.add('POST', '/api/online-status/batch', ({ store, body }) => {
    const data = {};
    for (const id of Array.isArray(body.user_ids) ? body.user_ids : []) data[id] = store.userStatus(String(id));
    for (const id of Array.isArray(body.bot_ids) ? body.bot_ids : []) data[id] = store.botStatus(String(id));
    return { data };
  });
}
