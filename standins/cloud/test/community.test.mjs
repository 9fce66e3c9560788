// The calls of the community structure and conversation screens: the chat export, the staff list,
// friend requests withdrawn under the cloud's id, and the member check.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, DEMO } from '../testkit.mjs';

let t;
const tokens = {};
before(async () => {
  t = await start();
  for (const [key, u] of Object.entries({ demo: DEMO.user, lin: DEMO.friend, wang: DEMO.observer })) {
    tokens[key] = (await t.login(u.username, u.password, { machine_hash: `${key}-machine` })).token;
  }
});
after(() => t.close());

const as = (who) => ({
  get: (p) => t.call('GET', p, { token: tokens[who] }),
  post: (p, body) => t.call('POST', p, { token: tokens[who], body }),
  del: (p) => t.call('DELETE', p, { token: tokens[who] }),
});

test('the export is the whole history as text, one line per message, for a party only', async () => {
  const tech = t.demo.channels.tech;
  const r = await as('demo').get(`/api/channels/${tech}/export`);
  assert.equal(r.status, 200);
  assert.match(r.headers.get('content-type'), /^text\/plain/);
  assert.ok(r.text.startsWith('聊天记录导出：技术讨论\n'));
  assert.ok(r.text.endsWith('\n'));
  const lines = r.text.split('\n');
  assert.equal(lines.filter((l) => /^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] /.test(l)).length >= DEMO.historyLength - 5, true);

  const group = t.demo.group_id ?? [...t.cloud.store.conversations.values()].find((c) => c.kind === 'group').id;
  assert.equal((await as('wang').get(`/api/channels/${group}/export`)).status, 403);
  assert.equal((await as('demo').get('/api/channels/nope/export')).status, 404);
  assert.equal((await t.call('GET', `/api/channels/${tech}/export`)).status, 401);
});

test('the staff list holds a bot and a person', async () => {
  const staff = (await as('demo').get('/api/staff')).json;
  assert.ok(staff.some((s) => s.member_type === 'bot' && s.bot_id === t.demo.staff_bot_id));
  assert.ok(staff.some((s) => s.member_type === 'human' && s.bot_id === t.demo.supporter_id && s.online_status === 'online'));
});

test('a friend request is withdrawn under the id its answer names; a repeat says it exists', async () => {
  const sent = await as('demo').post('/api/friend-requests', { to_user_id: DEMO.observer.id, message: '你好' });
  assert.equal(sent.status, 200);
  assert.ok(sent.json.request_id);
  const again = await as('demo').post('/api/friend-requests', { to_user_id: DEMO.observer.id, message: '' });
  assert.equal(again.status, 400);
  assert.match(again.json.message, /已存在/);
  assert.equal((await as('demo').del(`/api/friend-requests/${Date.now()}?from_uid=${DEMO.user.id}`)).status, 404);
  assert.equal((await as('demo').del(`/api/friend-requests/${sent.json.request_id}?from_uid=${DEMO.user.id}`)).status, 200);
});
