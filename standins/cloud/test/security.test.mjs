import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { start, DEMO, ORIGIN } from '../testkit.mjs';
import { startCloud } from '../server.mjs';

let t;
let token;
before(async () => {
  t = await start();
  ({ token } = await t.login());
});
after(() => t.close());

test('no token, an unknown token or a token with control characters is a 401 with a message', async () => {
  const path = `/api/users/${DEMO.user.id}/xp`;
  const none = await t.call('GET', path);
  assert.equal(none.status, 401);
  assert.equal(typeof none.json.message, 'string');
  assert.equal((await t.call('GET', path, { token: 'f'.repeat(64) })).status, 401);
  assert.equal((await t.call('GET', path, { headers: { Authorization: 'Basic abc' } })).status, 401);
  assert.equal((await t.call('GET', path, { token })).status, 200);
});

test('a request that claims another user is refused with 403, not 401', async () => {
  const other = DEMO.friend.id;
  const cases = [
    ['GET', `/api/users/${other}/xp`],
    ['GET', `/api/users/${other}/devices`],
    ['GET', `/api/dm/list?user_id=${other}`],
    ['GET', `/api/user/bots?uid=${other}`],
    ['POST', '/api/online-status/heartbeat', { user_id: other, status: 'online' }],
    ['POST', '/api/dm', { initiator_id: other, participant_ids: [DEMO.user.id], dm_type: 'dm' }],
    ['POST', '/api/bot/sync', { machine_hash: 'm', uid: other, bot_ids: [] }],
    ['DELETE', `/api/users/${other}/account`],
  ];
  for (const [method, path, body] of cases) {
    const r = await t.call(method, path, { token, body });
    assert.equal(r.status, 403, `${method} ${path}`);
    assert.equal(r.json.message, '无权操作其他用户的数据');
  }
  // The friend's account still exists.
  assert.equal((await t.call('GET', `/api/users/${other}/profile`, { token })).status, 200);
});

test('a user may act for an own bot, not for someone else\'s', async () => {
  const own = await t.call('POST', '/api/dm/find-or-create', { token, body: { user_id: DEMO.bot.bot_id, target_id: '000031' } });
  assert.equal(own.status, 200);
  assert.ok(own.json.data.dm_id.startsWith(DEMO.bot.bot_id));
  assert.ok(own.json.data.dm_id.includes('99'));
  const foreign = await t.control('POST', 'bots', { owner_id: DEMO.friend.id, name: '别人的机器人' });
  const r = await t.call('POST', '/api/dm/find-or-create', { token, body: { user_id: foreign.json.bot_id, target_id: '000031' } });
  assert.equal(r.status, 403);
});

test('sending a message as someone else is refused', async () => {
  const ch = t.demo.channels.overview;
  const r = await t.call('POST', `/api/channels/${ch}/messages`, { token, body: { content: 'hi', sender_id: DEMO.friend.id, sender_type: 'user' } });
  assert.equal(r.status, 403);
});

test('CORS: the app origin gets its preflight answered and its headers on every answer', async () => {
  const pre = await t.call('OPTIONS', '/api/auth/login', {
    headers: { Origin: ORIGIN, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'authorization, content-type' },
  });
  assert.equal(pre.status, 204);
  assert.equal(pre.headers.get('access-control-allow-origin'), ORIGIN);
  assert.match(pre.headers.get('access-control-allow-methods'), /POST/);
  assert.match(pre.headers.get('access-control-allow-headers'), /Authorization/);
  assert.match(pre.headers.get('access-control-allow-headers'), /Content-Type/);

  const get = await t.call('GET', `/api/users/${DEMO.user.id}/xp`, { token, headers: { Origin: ORIGIN } });
  assert.equal(get.status, 200);
  assert.equal(get.headers.get('access-control-allow-origin'), ORIGIN);
  const err = await t.call('GET', `/api/users/${DEMO.user.id}/xp`, { headers: { Origin: ORIGIN } });
  assert.equal(err.status, 401);
  assert.equal(err.headers.get('access-control-allow-origin'), ORIGIN);
});

test('CORS: another origin is refused and gets no CORS headers', async () => {
  const pre = await t.call('OPTIONS', '/api/auth/login', { headers: { Origin: 'http://evil.example', 'Access-Control-Request-Method': 'POST' } });
  assert.equal(pre.status, 403);
  assert.equal(pre.headers.get('access-control-allow-origin'), null);
  const post = await t.call('POST', '/api/auth/login', { headers: { Origin: 'http://evil.example' }, body: { account: 'demo', password: DEMO.user.password } });
  assert.equal(post.status, 403);
  assert.equal(post.json.token, undefined);
});

test('control endpoints refuse requests that carry an Origin', async () => {
  const r = await t.call('POST', '/__control/reset', { headers: { Origin: ORIGIN } });
  assert.equal(r.status, 403);
  const still = await t.call('GET', `/api/users/${DEMO.user.id}/xp`, { token });
  assert.equal(still.status, 200);
});

test('passwords are stored hashed and never logged', async () => {
  const lines = [];
  const cloud = await startCloud({ port: 0, seed: true, logger: (l) => lines.push(l) });
  try {
    const res = await fetch(`${cloud.url}/api/auth/login`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ login_type: 'id', account: 'demo', password: DEMO.user.password }),
    });
    assert.equal(res.status, 200);
    const stored = cloud.store.users.get(DEMO.user.id).password_hash;
    assert.match(stored, /^scrypt\$[0-9a-f]{32}\$[0-9a-f]{64}$/);
    assert.ok(!stored.includes(DEMO.user.password));
    assert.ok(lines.length > 0);
    assert.ok(lines.every((l) => !l.includes(DEMO.user.password)));
    const log = await (await fetch(`${cloud.url}/__control/log?path=/api/auth/login`)).json();
    assert.equal(log.entries.length, 1);
    assert.equal(log.entries[0].body.password, '[redacted]');
    assert.ok(!JSON.stringify(log).includes(DEMO.user.password));
  } finally {
    await cloud.close();
  }
});

test('the service listens on loopback only', () => {
  assert.equal(t.cloud.server.address().address, '127.0.0.1');
});

test('a body that is not JSON is refused with a message', async () => {
  const r = await t.call('POST', '/api/auth/login', { raw: '{nope', headers: { 'Content-Type': 'application/json' } });
  assert.equal(r.status, 400);
  assert.equal(r.json.message, '请求体不是有效的 JSON');
});

test('an oversized JSON body is refused with 413', async () => {
  const big = JSON.stringify({ content: 'x'.repeat(1024 * 1024 + 10) });
  const status = await new Promise((resolve, reject) => {
    const req = http.request(`${t.cloud.url}/api/auth/login`, { method: 'POST', headers: { 'Content-Type': 'application/json' } }, (res) => {
      res.resume();
      resolve(res.statusCode);
    });
    req.on('error', reject);
    req.end(big);
  });
  assert.equal(status, 413);
});
