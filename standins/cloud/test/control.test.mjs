import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, DEMO } from '../testkit.mjs';

let t;
let token;
const me = DEMO.user.id;
before(async () => {
  t = await start();
  ({ token } = await t.login());
});
after(() => t.close());

const xpPath = `/api/users/${me}/xp`;

test('fail: the next answer of a route is a 401 with a message, then the route works again', async () => {
  await t.control('POST', 'fail', { path: '/api/users/:userId/xp', status: 401, body: { message: '令牌已失效' } });
  const first = await t.call('GET', xpPath, { token });
  assert.equal(first.status, 401);
  assert.deepEqual(first.json, { message: '令牌已失效' });
  const second = await t.call('GET', xpPath, { token });
  assert.equal(second.status, 200);
});

test('fail: a 500 with an empty body, a non-JSON body, an empty 2xx body, and several times', async () => {
  await t.control('POST', 'fail', { method: 'GET', path: xpPath, status: 500, empty: true });
  const empty = await t.call('GET', xpPath, { token });
  assert.equal(empty.status, 500);
  assert.equal(empty.text, '');

  await t.control('POST', 'fail', { path: xpPath, status: 502, raw: '<html>bad gateway</html>' });
  const raw = await t.call('GET', xpPath, { token });
  assert.equal(raw.status, 502);
  assert.equal(raw.text, '<html>bad gateway</html>');

  await t.control('POST', 'fail', { path: xpPath, status: 200, empty: true });
  const ok = await t.call('GET', xpPath, { token });
  assert.equal(ok.status, 200);
  assert.equal(ok.text, '');

  await t.control('POST', 'fail', { path: xpPath, status: 503, times: 2 });
  assert.equal((await t.call('GET', xpPath, { token })).status, 503);
  assert.equal((await t.call('GET', xpPath, { token })).status, 503);
  assert.equal((await t.call('GET', xpPath, { token })).status, 200);
});

test('fail: a rule for another method does not fire; rules can be listed and cleared', async () => {
  await t.control('POST', 'fail', { method: 'PUT', path: xpPath, status: 500 });
  assert.equal((await t.call('GET', xpPath, { token })).status, 200);
  assert.equal((await t.control('GET', 'fail')).json.faults.length, 1);
  await t.control('DELETE', 'fail');
  assert.equal((await t.control('GET', 'fail')).json.faults.length, 0);
  const bad = await t.control('POST', 'fail', { path: 'no-slash', status: 500 });
  assert.equal(bad.status, 400);
});

test('log: REST requests in order with user, status and redacted secrets; since filters', async () => {
  const since = (await t.control('GET', 'log')).json.last_seq;
  await t.call('POST', '/api/online-status/heartbeat', { token, body: { user_id: me, status: 'busy' } });
  await t.call('PUT', `/api/users/${me}/password`, { token, body: { old_password: 'not-it', new_password: 'Other@2026' } });
  const { entries } = (await t.control('GET', `log?since=${since}&via=rest`)).json;
  assert.deepEqual(entries.map((e) => [e.method, e.path, e.status]), [
    ['POST', '/api/online-status/heartbeat', 200],
    ['PUT', `/api/users/${me}/password`, 400],
  ]);
  assert.deepEqual(entries[0].body, { user_id: me, status: 'busy' });
  assert.equal(entries[0].user_id, me);
  assert.deepEqual(entries[1].body, { old_password: '[redacted]', new_password: '[redacted]' });
  assert.ok(entries[1].seq > entries[0].seq);
});

test('users, bots, communities, bindings and conversations can be created', async () => {
  const u = await t.control('POST', 'users', { id: 'abc123', username: 'ctl-user', password: 'Pass@2026', login: true, machine_hash: 'ctl-m' });
  assert.equal(u.json.user.id, 'abc123');
  const dupe = await t.control('POST', 'users', { id: 'abc123', username: 'other' });
  assert.equal(dupe.status, 400);
  const shortId = await t.control('POST', 'users', { id: 'abc', username: 'other2' });
  assert.equal(shortId.status, 400);

  const bot = await t.control('POST', 'bots', { owner_id: 'abc123', name: '控制机器人', bot_id: '222333444', machine_hash: 'ctl-m' });
  assert.equal(bot.json.bot_id, '222333444');
  assert.equal((await t.control('POST', 'bots', { owner_id: 'abc123', name: 'x', bot_id: '12345' })).status, 400);

  const c = await t.control('POST', 'communities', {
    name: '测试社区', owner_id: 'abc123', members: [me], bots: ['222333444'],
    categories: [{ name: '分类一', channels: ['甲', '乙'] }], channels: ['丙'],
  });
  assert.deepEqual(c.json.channels.map((n) => n.name), ['分类一', '丙']);
  const ch = c.json.channels[0].channels[0].id;

  const bd = await t.control('POST', 'bindings', { bot_id: '222333444', agent_id: 'helper', machine_hash: 'ctl-m' });
  assert.equal(bd.json.agent_id, 'openclaw/helper');
  const look = await t.call('GET', '/api/openclaw-agents/bot/222333444', { token: u.json.token });
  assert.equal(look.json.device_id, 'ctl-m');

  const conv = await t.control('POST', 'conversations', { kind: 'group', creator_id: 'abc123', member_ids: [me, '222333444'], name: '控制群' });
  assert.ok(conv.json.id.includes('95'));
  const groups = await t.call('GET', `/api/groups?user_id=${me}`, { token });
  assert.ok(groups.json.data.some((g) => g.id === conv.json.id));

  const m = await t.control('POST', 'messages', { channel_id: ch, sender_id: '000000', content: '系统通知：维护' });
  assert.equal(m.json.sender_id, '000000');
  const hist = await t.call('GET', `/api/messages/sync?channel_id=${ch}`, { token });
  assert.equal(hist.json.messages.at(-1).content, '系统通知：维护');
});

test('notifications can be queued for a user', async () => {
  await t.control('POST', 'notifications', { user_id: me, type: 'system', data: { message: '维护通知' } });
  const list = await t.call('GET', `/api/notifications/${me}`, { token });
  assert.equal(list.json.data[0].data.message, '维护通知');
});

test('verification code setting and the list of sent codes', async () => {
  assert.equal((await t.control('POST', 'verification-code', { code: 'abc' })).status, 400);
  await t.control('POST', 'verification-code', { code: '8888' });
  await t.call('POST', '/api/auth/verification/send', { body: { target: 'x@tidaro.test', verification_type: 'email' } });
  const sent = (await t.control('GET', 'verification-codes')).json;
  assert.equal(sent.code, '8888');
  assert.deepEqual(sent.sent.at(-1).code, '8888');
  assert.equal(sent.sent.at(-1).target, 'x@tidaro.test');
  const v = await t.call('POST', '/api/auth/verification/verify', { body: { target: 'x@tidaro.test', verification_type: 'email', code: '8888' } });
  assert.equal(v.json.valid, true);
  await t.control('POST', 'verification-code', { code: '123456' });
});

test('version manifest can be set', async () => {
  await t.control('POST', 'version', { manifest: { version: '9.9.9', changelog: ['新功能'], deb_url: '/download/tidaro_9.9.9_amd64.deb' } });
  const r = await t.call('GET', '/api/tidaro/version');
  assert.equal(r.json.version, '9.9.9');
});

test('reset empties everything but the system accounts; seed brings the demo back', async () => {
  await t.control('POST', 'reset');
  assert.equal((await t.call('GET', xpPath, { token })).status, 401);
  const state = (await t.control('GET', 'state')).json;
  assert.equal(state.counts.users, 2);
  assert.equal(state.demo, null);
  const seeded = await t.control('POST', 'seed');
  assert.equal(seeded.json.demo.user_id, me);
  assert.equal(seeded.json.demo.bot_id, DEMO.bot.bot_id);
  ({ token } = await t.login());
  assert.equal((await t.call('GET', xpPath, { token })).status, 200);
});

test('unknown control endpoints are 404', async () => {
  assert.equal((await t.control('GET', 'nothing')).status, 404);
});
