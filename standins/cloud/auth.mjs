// Sign-in, new-device verification, registration and verification codes.

import { randomUUID } from 'node:crypto';
import { badRequest } from './http.mjs';
import { PHONE_RE, verifyPassword, passwordRuleError, maskPhone, maskEmail, newToken } from './ids.mjs';

const CHALLENGE_TTL_MS = 3 * 60_000;
const CHALLENGE_ATTEMPTS = 3;

function str(v) {
  return typeof v === 'string' ? v.trim() : '';
}

function methodsOf(user) {
  const out = [];
  if (user.phone) out.push({ type: 'phone', target: user.phone, masked_target: maskPhone(user.phone) });
  if (user.email) out.push({ type: 'email', target: user.email, masked_target: maskEmail(user.email) });
  return out;
}

function findAccount(store, loginType, account) {
  let user = null;
  if (loginType === 'email') user = store.findUserByEmail(account);
  else if (loginType === 'phone') user = store.findUserByPhone(account);
  else user = store.users.get(account) ?? store.findUserByName(account);
  return user && !user.system ? user : null;
}

function needsVerification(store, user, machineHash) {
  if (methodsOf(user).length === 0) return false;
  const mode = store.policy.newDeviceVerification;
  if (mode === 'always') return true;
  if (mode !== 'auto' || !machineHash) return false;
  const known = store.trusted.get(user.id);
  return !!known && known.size > 0 && !known.has(machineHash);
}

function signedIn(store, user, device) {
  const session = store.openSession(user.id, device);
  return { token: session.token, user: store.authUser(user) };
}

export default function register(r) {
  r.add('POST', '/api/auth/login', ({ store, body }) => {
    const loginType = ['email', 'phone', 'id'].includes(body.login_type) ? body.login_type : 'id';
    const account = str(body.account);
    const device = {
      machine_hash: str(body.machine_hash),
      device_name: str(body.device_name),
      device_os: str(body.device_os),
    };
    if (!account) throw badRequest('请输入账户');
    const user = findAccount(store, loginType, account);
    if (body.code !== undefined && body.password === undefined) {
      if (loginType !== 'phone') throw badRequest('验证码登录仅支持手机号');
      if (!user) throw badRequest('您的手机号还未注册，请先注册');
      if (!store.checkCode('phone', account, str(body.code))) throw badRequest('验证码错误或已过期');
    } else {
      if (!user || !verifyPassword(String(body.password ?? ''), user.password_hash)) {
        if (user) store.securityLog(user.id, '登录失败', { device_name: device.device_name });
        throw badRequest('账号或密码错误');
      }
    }
    if (needsVerification(store, user, device.machine_hash)) {
      const challenge_token = randomUUID();
      const methods = methodsOf(user);
      store.challenges.set(challenge_token, {
        user_id: user.id, device, attempts_left: CHALLENGE_ATTEMPTS,
        expires_at: store.now() + CHALLENGE_TTL_MS, methods,
      });
      store.securityLog(user.id, '新设备登录待验证', { device_name: device.device_name });
      return {
        requires_2fa: true,
        challenge_token,
        available_methods: methods,
        default_method: methods[0].type,
      };
    }
    store.securityLog(user.id, '登录成功', { device_name: device.device_name });
    return signedIn(store, user, device);
  }, { auth: 'none' });

  r.add('POST', '/api/auth/verify-device', ({ store, body }) => {
    const ch = store.challenges.get(str(body.challenge_token));
    if (!ch) throw badRequest('验证已过期，请重新登录');
    if (ch.expires_at < store.now()) {
      store.challenges.delete(str(body.challenge_token));
      throw badRequest('验证超时，验证码已过期，请重新登录');
    }
    const method = ch.methods.find((m) => m.type === body.method) ?? ch.methods[0];
    if (store.checkCode(method.type, method.target, str(body.code))) {
      store.challenges.delete(str(body.challenge_token));
      const user = store.users.get(ch.user_id);
      if (!user) throw badRequest('账号不存在');
      store.securityLog(user.id, '新设备登录验证通过', { device_name: ch.device.device_name });
      return signedIn(store, user, ch.device);
    }
    ch.attempts_left -= 1;
    if (ch.attempts_left <= 0) {
      store.challenges.delete(str(body.challenge_token));
      throw badRequest('验证尝试次数过多，本次验证已作废');
    }
    throw badRequest(`验证码错误，剩余${ch.attempts_left}次机会`);
  }, { auth: 'none' });

  r.add('POST', '/api/auth/verification/send', ({ store, body }) => {
    const target = str(body.target);
    const type = body.verification_type;
    if (type === 'phone') {
      if (!PHONE_RE.test(target)) throw badRequest('请输入正确的手机号');
    } else if (type === 'email') {
      if (!target.includes('@')) throw badRequest('请输入正确的邮箱地址');
    } else {
      throw badRequest('不支持的验证方式');
    }
    const entry = store.issueCode(type, target);
    return { success: true, message: '验证码已发送', expires_in: Math.round((entry.expires_at - entry.sent_at) / 1000) };
  }, { auth: 'none' });

  r.add('POST', '/api/auth/verification/verify', ({ store, body }) => {
    const key = `${body.verification_type}:${str(body.target)}`;
    const entry = store.codes.get(key);
    if (!entry || entry.expires_at < store.now() || entry.code !== str(body.code)) {
      throw badRequest('验证码错误或已过期');
    }
    return { success: true, valid: true };
  }, { auth: 'none' });

  r.add('GET', '/api/auth/phone/check', ({ store, query }) => {
    const phone = str(query.phone);
    if (!PHONE_RE.test(phone)) throw badRequest('请输入正确的手机号');
    return { registered: !!store.findUserByPhone(phone) };
  }, { auth: 'none' });

  r.add('GET', '/api/auth/invite/validate', ({ store, query }) => {
    const code = str(query.code).toUpperCase();
    if (store.inviteCodes.has(code)) return { valid: true, message: '邀请码有效' };
    return { valid: false, message: '邀请码无效或已失效' };
  }, { auth: 'none' });

  r.add('POST', '/api/auth/register', ({ store, body }) => {
    const phone = str(body.phone);
    const password = typeof body.password === 'string' ? body.password : '';
    const invite = str(body.invite_code).toUpperCase();
    if (!PHONE_RE.test(phone)) throw badRequest('请输入正确的手机号');
    if (store.findUserByPhone(phone)) throw badRequest('该手机号已注册');
    const rule = passwordRuleError(password);
    if (rule) throw badRequest(rule);
    if (!store.inviteCodes.has(invite)) throw badRequest('邀请码无效或已失效');
    if (!store.checkCode('phone', phone, str(body.code))) throw badRequest('验证码错误或已过期');
    const user = store.createUser({ phone, password });
    store.securityLog(user.id, '注册账号');
    return signedIn(store, user, { machine_hash: str(body.machine_hash) });
  }, { auth: 'none' });

  r.add('POST', '/api/auth/logout', ({ store, token, user }) => {
    store.sessions.delete(token);
    store.securityLog(user.id, '退出登录');
    return { success: true };
  });

  r.add('POST', '/api/auth/refresh', ({ store, token, session }) => {
    // A fresh token for the same session; the old one stops working.
    store.sessions.delete(token);
    const fresh = { ...session, token: newToken() };
    store.sessions.set(fresh.token, fresh);
    return { token: fresh.token };
  });
}

