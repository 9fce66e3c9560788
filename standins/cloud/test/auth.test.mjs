import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, DEMO } from '../testkit.mjs';

let t;
before(async () => { t = await start(); });
after(() => t.close());

test('password login answers {token, user} with a 6-character user id', async () => {
  const r = await t.call('POST', '/api/auth/login', {
    body: { login_type: 'id', account: 'demo', password: DEMO.user.password, machine_hash: 'test-machine-1', device_name: 'PC', device_os: 'Linux' },
  });
  assert.equal(r.status, 200);
  assert.equal(typeof r.json.token, 'string');
  assert.ok(r.json.token.length >= 32);
  assert.equal(r.json.user.id, DEMO.user.id);
  assert.equal(r.json.user.id.length, 6);
  assert.equal(r.json.user.username, 'demo');
  assert.equal(r.json.user.password_hash, undefined);
  assert.equal(r.json.requires_2fa, undefined);
});

test('login by e-mail and by phone find the same account', async () => {
  for (const [type, account] of [['email', DEMO.user.email], ['phone', DEMO.user.phone], ['id', DEMO.user.id]]) {
    const r = await t.call('POST', '/api/auth/login', { body: { login_type: type, account, password: DEMO.user.password, machine_hash: 'test-machine-1' } });
    assert.equal(r.status, 200, type);
    assert.equal(r.json.user.id, DEMO.user.id);
  }
});

test('a wrong password fails with a message and is not a 401', async () => {
  const r = await t.call('POST', '/api/auth/login', { body: { login_type: 'id', account: 'demo', password: 'wrong-pass' } });
  assert.equal(r.status, 400);
  assert.deepEqual(r.json, { message: '账号或密码错误' });
  const unknown = await t.call('POST', '/api/auth/login', { body: { login_type: 'id', account: 'nobody', password: 'x' } });
  assert.equal(unknown.status, 400);
  assert.equal(unknown.json.message, '账号或密码错误');
});

test('system accounts cannot sign in', async () => {
  const r = await t.call('POST', '/api/auth/login', { body: { login_type: 'id', account: '000000', password: '' } });
  assert.equal(r.status, 400);
});

test('phone code login: send, then log in with the code; a used code is gone', async () => {
  const phone = DEMO.friend.phone;
  const send = await t.call('POST', '/api/auth/verification/send', { body: { target: phone, verification_type: 'phone' } });
  assert.equal(send.status, 200);
  assert.equal(send.json.success, true);
  const bad = await t.call('POST', '/api/auth/login', { body: { login_type: 'phone', account: phone, code: '000000', machine_hash: 'lin-m' } });
  assert.equal(bad.status, 400);
  const ok = await t.call('POST', '/api/auth/login', { body: { login_type: 'phone', account: phone, code: '123456', machine_hash: 'lin-m' } });
  assert.equal(ok.status, 200);
  assert.equal(ok.json.user.id, DEMO.friend.id);
  const again = await t.call('POST', '/api/auth/login', { body: { login_type: 'phone', account: phone, code: '123456', machine_hash: 'lin-m' } });
  assert.equal(again.status, 400);
});

test('sending a code checks the target and refuses a resend within 60 s', async () => {
  const bad = await t.call('POST', '/api/auth/verification/send', { body: { target: '12345', verification_type: 'phone' } });
  assert.equal(bad.status, 400);
  assert.equal(bad.json.message, '请输入正确的手机号');
  const first = await t.call('POST', '/api/auth/verification/send', { body: { target: '13700000001', verification_type: 'phone' } });
  assert.equal(first.status, 200);
  const second = await t.call('POST', '/api/auth/verification/send', { body: { target: '13700000001', verification_type: 'phone' } });
  assert.equal(second.status, 429);
  await t.control('POST', 'clock', { advance_ms: 61_000 });
  const third = await t.call('POST', '/api/auth/verification/send', { body: { target: '13700000001', verification_type: 'phone' } });
  assert.equal(third.status, 200);
});

test('new-device verification: challenge, wrong codes count down, the right code signs in', async () => {
  const phone = '13511110000';
  const { json } = await t.control('POST', 'users', { username: 'nd-user', password: 'Pass@2026', phone });
  const id = json.user.id;
  // The first sign-in trusts machine A; machine B then needs a code.
  await t.login('nd-user', 'Pass@2026', { machine_hash: 'nd-A' });
  const r = await t.call('POST', '/api/auth/login', { body: { login_type: 'id', account: 'nd-user', password: 'Pass@2026', machine_hash: 'nd-B' } });
  assert.equal(r.status, 200);
  assert.equal(r.json.requires_2fa, true);
  assert.equal(r.json.token, undefined);
  assert.equal(typeof r.json.challenge_token, 'string');
  assert.equal(r.json.default_method, 'phone');
  assert.deepEqual(r.json.available_methods, [{ type: 'phone', target: phone, masked_target: '135****0000' }]);

  await t.control('POST', 'verification-code', { code: '654321' });
  const send = await t.call('POST', '/api/auth/verification/send', { body: { target: phone, verification_type: 'phone' } });
  assert.equal(send.status, 200);

  const wrong = await t.call('POST', '/api/auth/verify-device', { body: { challenge_token: r.json.challenge_token, code: '111111', method: 'phone' } });
  assert.equal(wrong.status, 400);
  assert.equal(wrong.json.message, '验证码错误，剩余2次机会');
  const ok = await t.call('POST', '/api/auth/verify-device', { body: { challenge_token: r.json.challenge_token, code: '654321', method: 'phone' } });
  assert.equal(ok.status, 200);
  assert.equal(ok.json.user.id, id);
  const me = await t.call('GET', `/api/users/${id}/account`, { token: ok.json.token });
  assert.equal(me.status, 200);
  // Machine B is trusted now.
  const later = await t.call('POST', '/api/auth/login', { body: { login_type: 'id', account: 'nd-user', password: 'Pass@2026', machine_hash: 'nd-B' } });
  assert.ok(later.json.token);
  // A user without phone or e-mail cannot be asked for a code and signs in directly.
  await t.control('POST', 'users', { username: 'no-contact', password: 'Pass@2026' });
  await t.login('no-contact', 'Pass@2026', { machine_hash: 'nc-A' });
  assert.ok((await t.login('no-contact', 'Pass@2026', { machine_hash: 'nc-B' })).token);
  await t.control('POST', 'verification-code', { code: '123456' });
});

test('new-device verification: three wrong codes void the challenge; an old challenge has expired', async () => {
  await t.control('POST', 'policy', { new_device_verification: 'always' });
  try {
    const c1 = await t.call('POST', '/api/auth/login', { body: { account: 'demo', password: DEMO.user.password, machine_hash: 'x' } });
    const tok = c1.json.challenge_token;
    assert.equal(c1.json.available_methods.length, 2);
    const msgs = [];
    for (let i = 0; i < 3; i++) {
      const r = await t.call('POST', '/api/auth/verify-device', { body: { challenge_token: tok, code: '999999', method: 'email' } });
      assert.equal(r.status, 400);
      msgs.push(r.json.message);
    }
    assert.deepEqual(msgs, ['验证码错误，剩余2次机会', '验证码错误，剩余1次机会', '验证尝试次数过多，本次验证已作废']);
    const gone = await t.call('POST', '/api/auth/verify-device', { body: { challenge_token: tok, code: '123456', method: 'email' } });
    assert.equal(gone.status, 400);
    assert.match(gone.json.message, /过期/);

    const c2 = await t.call('POST', '/api/auth/login', { body: { account: 'demo', password: DEMO.user.password, machine_hash: 'x' } });
    await t.control('POST', 'clock', { advance_ms: 3 * 60_000 + 1000 });
    const late = await t.call('POST', '/api/auth/verify-device', { body: { challenge_token: c2.json.challenge_token, code: '123456', method: 'phone' } });
    assert.equal(late.status, 400);
    assert.match(late.json.message, /超时|过期/);
  } finally {
    await t.control('POST', 'policy', { new_device_verification: 'auto' });
  }
});

test('registration: checks in order, then signs in', async () => {
  const phone = '13611112222';
  assert.deepEqual((await t.call('GET', `/api/auth/phone/check?phone=${phone}`)).json, { registered: false });
  assert.deepEqual((await t.call('GET', '/api/auth/invite/validate?code=tidaro')).json, { valid: true, message: '邀请码有效' });
  assert.equal((await t.call('GET', '/api/auth/invite/validate?code=ZZZZZZ')).json.valid, false);

  await t.call('POST', '/api/auth/verification/send', { body: { target: phone, verification_type: 'phone' } });
  const base = { phone, password: 'abc123', code: '123456', invite_code: 'TIDARO', machine_hash: 'reg-m' };
  const weak = await t.call('POST', '/api/auth/register', { body: { ...base, password: '123456' } });
  assert.equal(weak.json.message, '密码不能为连续的数字');
  const same = await t.call('POST', '/api/auth/register', { body: { ...base, password: '777777' } });
  assert.equal(same.json.message, '密码不能为重复的数字');
  const invite = await t.call('POST', '/api/auth/register', { body: { ...base, invite_code: 'NOPE00' } });
  assert.equal(invite.json.message, '邀请码无效或已失效');
  const code = await t.call('POST', '/api/auth/register', { body: { ...base, code: '000000' } });
  assert.equal(code.json.message, '验证码错误或已过期');

  const ok = await t.call('POST', '/api/auth/register', { body: base });
  assert.equal(ok.status, 200);
  assert.equal(ok.json.user.id.length, 6);
  assert.ok(!ok.json.user.id.includes('95') && !ok.json.user.id.includes('99'));
  assert.equal(ok.json.user.phone, phone);
  assert.ok(ok.json.token);
  assert.deepEqual((await t.call('GET', `/api/auth/phone/check?phone=${phone}`)).json, { registered: true });
  const dup = await t.call('POST', '/api/auth/register', { body: base });
  assert.equal(dup.json.message, '该手机号已注册');
  // The new account signs in with its phone and password.
  const login = await t.call('POST', '/api/auth/login', { body: { login_type: 'phone', account: phone, password: 'abc123', machine_hash: 'reg-m' } });
  assert.equal(login.json.user.id, ok.json.user.id);
});

test('logout ends the token', async () => {
  const { token } = await t.login();
  assert.equal((await t.call('POST', '/api/auth/logout', { token })).status, 200);
  const after = await t.call('GET', `/api/users/${DEMO.user.id}/xp`, { token });
  assert.equal(after.status, 401);
});
