import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, DEMO, openSocket, registeredSocket } from '../testkit.mjs';

let t;
let token;
const me = DEMO.user.id;
before(async () => {
  t = await start();
  ({ token } = await t.login()); // a session from test-machine-1
});
after(() => t.close());

test('register with the machine of a live session is acknowledged; ping is answered', async () => {
  const s = await registeredSocket(t.cloud, me, 'test-machine-1');
  s.send({ type: 'ping' });
  const pong = await s.next((f) => f.type === 'ack' && f.ack === 'ping');
  assert.equal(typeof pong.time, 'number');
  const sockets = (await t.control('GET', 'sockets')).json.sockets;
  assert.ok(sockets.some((x) => x.user_id === me && x.machine_hash === 'test-machine-1'));
  await s.close();
});

test('register for a machine without a session, or with a token of another user, is refused and closed', async () => {
  const s1 = await openSocket(t.cloud);
  s1.send({ type: 'register', user_id: me, machine_hash: 'stranger-machine' });
  const e1 = await s1.next((f) => f.type === 'error');
  assert.equal(e1.action, 'register');
  assert.equal(await s1.closed(), 4401);

  const lin = await t.login(DEMO.friend.username, DEMO.friend.password, { machine_hash: 'lin-machine' });
  const s2 = await openSocket(t.cloud);
  s2.send({ type: 'register', user_id: me, machine_hash: 'test-machine-1', token: lin.token });
  const e2 = await s2.next((f) => f.type === 'error');
  assert.equal(e2.message, '令牌与用户不符');
  assert.equal(await s2.closed(), 4401);

  const s3 = await openSocket(t.cloud);
  s3.send({ type: 'register', user_id: me, machine_hash: 'any', token });
  await s3.next((f) => f.type === 'ack' && f.ack === 'register');
  await s3.close();
});

test('with socket_auth "token", a register frame without a token is refused', async () => {
  await t.control('POST', 'policy', { socket_auth: 'token' });
  try {
    const s = await openSocket(t.cloud);
    s.send({ type: 'register', user_id: me, machine_hash: 'test-machine-1' });
    assert.equal((await s.next((f) => f.type === 'error')).message, '缺少令牌');
    assert.equal(await s.closed(), 4401);
  } finally {
    await t.control('POST', 'policy', { socket_auth: 'session' });
  }
});

test('upgrades from another origin or to another path are refused', async () => {
  await assert.rejects(openSocket(t.cloud, { origin: 'http://evil.example' }));
  const WebSocket = (await import('ws')).default;
  const ws = new WebSocket(`ws://127.0.0.1:${t.cloud.port}/other`);
  await assert.rejects(new Promise((resolve, reject) => { ws.once('open', resolve); ws.once('error', reject); }));
});

test('frames before register get an error and are not stored', async () => {
  const s = await openSocket(t.cloud);
  s.send({ type: 'sync_message', message_id: 'early', channel_id: t.demo.channels.overview, sender_id: me, content: 'x' });
  assert.equal((await s.next((f) => f.type === 'error')).message, '请先注册连接');
  const stored = t.cloud.store.messages.get(t.demo.channels.overview).some((m) => m.id === 'early');
  assert.equal(stored, false);
  await s.close();
});

test('a control push reaches the registered user only', async () => {
  const mine = await registeredSocket(t.cloud, me, 'test-machine-1');
  await t.login(DEMO.member.username, DEMO.member.password, { machine_hash: 'jie-m' });
  const his = await registeredSocket(t.cloud, DEMO.member.id, 'jie-m');
  const frame = { type: 'new_bot', bot_id: '123456789', uid: me };
  const r = await t.control('POST', 'push', { user_id: me, frame });
  assert.equal(r.json.delivered, 1);
  assert.deepEqual(await mine.next((f) => f.type === 'new_bot'), frame);
  his.send({ type: 'ping' });
  await his.next((f) => f.ack === 'ping');
  assert.ok(!his.frames.some((f) => f.type === 'new_bot'));
  await mine.close();
  await his.close();
});

test('a message posted in a channel reaches members and the owners of bots in it, with the chat fields', async () => {
  const mine = await registeredSocket(t.cloud, me, 'test-machine-1');
  await t.control('POST', 'messages', {
    channel_id: t.demo.channels.overview, sender_id: DEMO.friend.id, content: `@${DEMO.bot.name} 在吗`,
    mentioned_ids: [DEMO.bot.bot_id], mentions: [{ user_id: DEMO.bot.bot_id, name: DEMO.bot.name, offset: 0, length: 5 }],
  });
  const f = await mine.next((x) => x.type === 'message' && x.content === `@${DEMO.bot.name} 在吗`);
  assert.equal(f.channel_id, t.demo.channels.overview);
  assert.equal(f.sender_id, DEMO.friend.id);
  assert.equal(f.sender_type, 'user');
  assert.equal(f.sender_name, '小林');
  assert.equal(typeof f.message_id, 'string');
  assert.equal(typeof f.timestamp, 'number');
  assert.equal(typeof f.user_xp, 'number');
  assert.deepEqual(f.mentioned_ids, [DEMO.bot.bot_id]);
  assert.deepEqual(f.mentions, [{ user_id: DEMO.bot.bot_id, name: DEMO.bot.name, offset: 0, length: 5 }]);
  await mine.close();
});

test('a REST send is delivered over the socket too', async () => {
  const mine = await registeredSocket(t.cloud, me, 'test-machine-1');
  const r = await t.call('POST', `/api/channels/${t.demo.friend_dm_id}/messages`, { token, body: { id: '1767000000000001', content: '你好', sender_id: me, sender_type: 'user', mentioned_ids: [] } });
  assert.equal(r.status, 200);
  const f = await mine.next((x) => x.message_id === '1767000000000001');
  assert.equal(f.channel_id, t.demo.friend_dm_id);
  await mine.close();
});

test('sync_message from the app is stored, acknowledged, delivered and logged', async () => {
  const mine = await registeredSocket(t.cloud, me, 'test-machine-1');
  const since = (await t.control('GET', 'log')).json.last_seq;
  const frame = {
    type: 'sync_message', message_id: 'msg_1_reply', channel_id: t.demo.bot_dm_id, bot_id: DEMO.bot.bot_id,
    sender_id: DEMO.bot.bot_id, sender_type: 'bot', sender_name: DEMO.bot.name, content: '我来回答', timestamp: 1767000000000, mentioned_ids: [],
  };
  mine.send(frame);
  const ack = await mine.next((f) => f.type === 'ack' && f.ack === 'sync_message');
  assert.equal(ack.message_id, 'msg_1_reply');
  const echoed = await mine.next((f) => f.type === 'message' && f.message_id === 'msg_1_reply');
  assert.equal(echoed.sender_type, 'bot');
  const hist = await t.call('GET', `/api/messages/sync?channel_id=${t.demo.bot_dm_id}`, { token });
  const stored = hist.json.messages.find((m) => m.id === 'msg_1_reply');
  assert.equal(stored.content, '我来回答');
  assert.equal(stored.timestamp, 1767000000000);
  const log = (await t.control('GET', `log?since=${since}&via=ws&type=sync_message`)).json.entries;
  assert.equal(log.length, 1);
  assert.deepEqual(log[0].frame, frame);
  assert.equal(log[0].user_id, me);
  await mine.close();
});

test('sync_message in the name of a bot that is not the user\'s is refused', async () => {
  const lin = await t.login(DEMO.friend.username, DEMO.friend.password, { machine_hash: 'lin-machine' });
  const s = await registeredSocket(t.cloud, DEMO.friend.id, 'lin-machine');
  s.send({ type: 'sync_message', message_id: 'forged', channel_id: t.demo.group_id, sender_id: DEMO.bot.bot_id, sender_type: 'bot', content: '冒充' });
  const err = await s.next((f) => f.type === 'error' && f.action === 'sync_message');
  assert.equal(err.message_id, 'forged');
  assert.ok(!t.cloud.store.messages.get(t.demo.group_id).some((m) => m.id === 'forged'));
  assert.ok(lin.token);
  await s.close();
});

test('mp_reply is kept for the control surface', async () => {
  const mine = await registeredSocket(t.cloud, me, 'test-machine-1');
  mine.send({ type: 'mp_reply', mp_msg_id: 'mp-1', content: '', error: 'timeout' });
  await mine.next((f) => f.ack === 'mp_reply');
  const r = (await t.control('GET', 'mp-replies')).json.replies;
  assert.deepEqual(r.map(({ user_id, mp_msg_id, content, error }) => ({ user_id, mp_msg_id, content, error })), [{ user_id: me, mp_msg_id: 'mp-1', content: '', error: 'timeout' }]);
  await mine.close();
});

test('message deletion and pinning are announced over the socket', async () => {
  const mine = await registeredSocket(t.cloud, me, 'test-machine-1');
  const sent = await t.call('POST', `/api/channels/${t.demo.group_id}/messages`, { token, body: { content: '要置顶的', sender_id: me } });
  const id = sent.json.id;
  const pin = await t.call('PUT', `/api/channels/${t.demo.group_id}/messages/${id}/pin`, { token });
  assert.equal(pin.json.is_pinned, true);
  assert.deepEqual(await mine.next((f) => f.type === 'message_pinned'), { type: 'message_pinned', message_id: id, channel_id: t.demo.group_id });
  await t.call('DELETE', `/api/channels/${t.demo.group_id}/messages/${id}`, { token });
  assert.deepEqual(await mine.next((f) => f.type === 'message_deleted'), { type: 'message_deleted', message_id: id, channel_id: t.demo.group_id });
  await mine.close();
});
