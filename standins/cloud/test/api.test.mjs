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

const get = (path) => t.call('GET', path, { token });

test('communities: a plain list, and guild entries with role and level', async () => {
  const list = await get('/api/communities');
  assert.equal(list.status, 200);
  assert.ok(Array.isArray(list.json));
  assert.deepEqual(list.json.map((c) => c.name), ['汐朵开发者社区', '像素工坊']);
  const c = list.json[0];
  assert.equal(c.id, t.demo.community_id);
  assert.equal(c.owner_id, me);
  assert.equal(typeof c.avatar, 'string');
  assert.equal(c.icon, c.avatar);
  for (const x of list.json) assert.ok(!x.id.includes('95') && !x.id.includes('99'));
  const guilds = await get(`/api/guilds/user/${me}`);
  assert.deepEqual(guilds.json, [
    { id: c.id, role: 'owner', permission_level: 5 },
    { id: t.demo.second_community_id, role: 'member', permission_level: 2 },
  ]);
});

test('channels: a tree under data, categories with their channels first', async () => {
  const r = await get(`/api/communities/${t.demo.community_id}/channels`);
  assert.equal(r.status, 200);
  const tree = r.json.data;
  assert.deepEqual(tree.map((n) => [n.name, n.type]), [['公告', 'category'], ['项目开发', 'category'], ['设计', 'category'], ['闲聊', 'group']]);
  assert.deepEqual(tree[1].channels.map((c) => c.name), ['总览', '技术讨论', '桌面端']);
  for (const ch of tree[1].channels) {
    assert.equal(ch.type, 'group');
    assert.equal(ch.category_id, tree[1].id);
    assert.equal(ch.allow_bot_at_members, ch.name !== '桌面端');
    assert.ok(!ch.id.includes('95') && !ch.id.includes('99'));
  }
  const cats = await get(`/api/communities/${t.demo.community_id}/categories`);
  assert.deepEqual(cats.json.data.map((c) => c.name), ['公告', '项目开发', '设计']);
});

test('a non-member cannot read a community\'s channels or messages', async () => {
  const { json } = await t.control('POST', 'users', { username: 'outsider', password: 'Pass@2026', login: true });
  const r = await t.call('GET', `/api/communities/${t.demo.community_id}/channels`, { token: json.token });
  assert.equal(r.status, 403);
  const m = await t.call('GET', `/api/messages/sync?channel_id=${t.demo.channels.overview}`, { token: json.token });
  assert.equal(m.status, 403);
});

test('message history pages oldest-first with has_more and before', async () => {
  const ch = t.demo.channels.chat;
  const base = Date.UTC(2025, 0, 1);
  for (let i = 0; i < 5; i++) {
    await t.control('POST', 'messages', { channel_id: ch, sender_id: DEMO.friend.id, content: `m${i}`, timestamp: base + i * 1000 });
  }
  // The seeded message is newer than these five.
  const page = await get(`/api/messages/sync?channel_id=${ch}&limit=3`);
  assert.equal(page.status, 200);
  assert.deepEqual(Object.keys(page.json).sort(), ['has_more', 'messages']);
  assert.equal(page.json.has_more, true);
  assert.deepEqual(page.json.messages.map((m) => m.content), ['m3', 'm4', '周末有人一起爬山吗？']);
  const before = new Date(page.json.messages[0].timestamp).toISOString();
  const older = await get(`/api/messages/sync?channel_id=${ch}&limit=3&before=${encodeURIComponent(before)}`);
  assert.deepEqual(older.json.messages.map((m) => m.content), ['m0', 'm1', 'm2']);
  assert.equal(older.json.has_more, false);
  const m = older.json.messages[0];
  assert.equal(m.sender_id, DEMO.friend.id);
  assert.equal(m.sender_name, '小林');
  assert.equal(m.sender_type, 'user');
  assert.equal(m.channel_id, ch);
  assert.equal(typeof m.timestamp, 'number');
  assert.deepEqual(m.mentioned_ids, []);
  const bad = await get(`/api/messages/sync?channel_id=${ch}&before=yesterday`);
  assert.equal(bad.status, 400);
});

test('sending keeps the client id, answers the stored message with sender_xp, refuses empty text', async () => {
  const ch = t.demo.channels.overview;
  const xp0 = (await get(`/api/users/${me}/xp`)).json.exp;
  const r = await t.call('POST', `/api/channels/${ch}/messages`, {
    token,
    body: {
      id: '1767000000123456', content: `@${DEMO.bot.name} 你好`, sender_id: me, sender_name: 'demo', sender_type: 'user', quoted_id: null,
      mentioned_ids: [DEMO.bot.bot_id], mentions: [{ user_id: DEMO.bot.bot_id, name: DEMO.bot.name, offset: 0, length: 5 }],
    },
  });
  assert.equal(r.status, 200);
  assert.equal(r.json.id, '1767000000123456');
  assert.equal(r.json.content, `@${DEMO.bot.name} 你好`);
  assert.equal(r.json.sender_xp, xp0 + 2);
  assert.equal(typeof r.json.sender_level, 'number');
  assert.deepEqual(r.json.mentions, [{ user_id: DEMO.bot.bot_id, name: DEMO.bot.name, offset: 0, length: 5 }]);
  const dup = await t.call('POST', `/api/channels/${ch}/messages`, { token, body: { id: '1767000000123456', content: 'again', sender_id: me } });
  assert.notEqual(dup.json.id, '1767000000123456');
  const empty = await t.call('POST', `/api/channels/${ch}/messages`, { token, body: { content: '   ', sender_id: me } });
  assert.equal(empty.status, 400);
  assert.equal(empty.json.message, '消息内容不能为空');
  const banned = await t.call('POST', `/api/channels/${ch}/messages`, { token, body: { content: '这是违规词', sender_id: me } });
  assert.equal(banned.status, 400);
  assert.match(banned.json.message, /违规/);
});

test('DM and group lists carry the keys the conversation list reads', async () => {
  const dms = await get(`/api/dm/list?user_id=${me}`);
  assert.equal(dms.status, 200);
  const byPeer = Object.fromEntries(dms.json.data.map((d) => [d.peer_id, d]));
  const friendDm = byPeer[DEMO.friend.id];
  assert.equal(friendDm.id, t.demo.friend_dm_id);
  assert.ok(friendDm.id.includes('99') && !friendDm.id.includes('95'));
  assert.equal(friendDm.display_name, '小林');
  assert.equal(friendDm.last_message, '好的，八点见。');
  assert.equal(typeof friendDm.last_message_at, 'number');
  assert.equal(friendDm.unread_count, 1);
  assert.equal(friendDm.member_count, 2);
  assert.equal(friendDm.creator_id, me);
  const botDm = byPeer[DEMO.bot.bot_id];
  assert.ok(botDm.id.startsWith(DEMO.bot.bot_id));

  const groups = await get(`/api/groups?user_id=${me}`);
  const g = groups.json.data[0];
  assert.equal(g.id, t.demo.group_id);
  assert.ok(g.id.includes('95'));
  assert.equal(g.name, '发布小组');
  assert.equal(g.member_count, 4);

  const members = await get(`/api/dm/${t.demo.bot_dm_id}/members`);
  assert.deepEqual(members.json.members.map((m) => [m.user_id, m.member_type]), [[me, 'user'], [DEMO.bot.bot_id, 'bot']]);
  const gm = await get(`/api/channels/${t.demo.group_id}/members`);
  assert.equal(gm.json.data.length, 4);
  assert.ok(gm.json.data.every((m) => typeof m.member_id === 'string'));

  await t.call('PUT', `/api/dm/${friendDm.id}/read-status`, { token, body: { last_read_msg_id: null } });
  assert.deepEqual((await get(`/api/dm/${friendDm.id}/unread?user_id=${me}`)).json, { unread_count: 0 });
});

test('creating a DM with the same peer twice gives the same DM; a group gets an id with 95', async () => {
  const a = await t.call('POST', '/api/dm', { token, body: { initiator_id: me, participant_ids: [DEMO.member.id], dm_type: 'dm' } });
  const b = await t.call('POST', '/api/dm', { token, body: { initiator_id: me, participant_ids: [DEMO.member.id], dm_type: 'dm' } });
  assert.equal(a.json.data.id, b.json.data.id);
  assert.equal(a.json.data.dm_id, a.json.data.id);
  const g = await t.call('POST', '/api/dm', { token, body: { initiator_id: me, participant_ids: [DEMO.member.id, DEMO.friend.id], dm_type: 'group', name: '新群' } });
  assert.ok(g.json.data.id.includes('95'));
  assert.equal(g.json.data.member_count, 3);
});

test('community members carry permission and identity group', async () => {
  const r = await get(`/api/communities/${t.demo.community_id}/members`);
  const lin = r.json.data.find((m) => m.user_id === DEMO.friend.id);
  assert.equal(lin.permission_level, 4);
  assert.equal(lin.identity_group_name, '核心成员');
  assert.equal(lin.identity_group_color, '#5865F2');
  const chm = await get(`/api/channels/${t.demo.channels.overview}/members`);
  const bot = chm.json.data.find((m) => m.member_id === DEMO.bot.bot_id);
  assert.equal(bot.member_type, 'bot');
});

test('experience record follows the level rules', async () => {
  const { json } = await t.control('POST', 'users', { username: 'xp-user', password: 'Pass@2026', login: true });
  const id = json.user.id;
  const put = await t.call('PUT', `/api/users/${id}/xp`, { token: json.token, body: { amount: 49 } });
  assert.deepEqual(put.json, { user_id: id, exp: 49, level: 5, title: '小虾', xp_in_level: 0, xp_for_level: 40 });
  const neg = await t.call('PUT', `/api/users/${id}/xp`, { token: json.token, body: { amount: -5 } });
  assert.equal(neg.status, 400);
});

test('devices: sessions with is_current; the current one cannot be deleted, another can', async () => {
  const other = await t.login(DEMO.user.username, DEMO.user.password, { machine_hash: 'test-machine-1', device_name: '第二台' });
  const reg = await t.call('POST', `/api/users/${me}/sessions`, { token, body: { machine_hash: 'test-machine-1', os: 'Linux', device_name: '测试机' } });
  assert.equal(reg.status, 200);
  const r = await get(`/api/users/${me}/devices`);
  assert.ok(Array.isArray(r.json.sessions));
  const cur = r.json.sessions.filter((s) => s.is_current);
  assert.equal(cur.length, 1);
  for (const k of ['id', 'machine_hash', 'device_name', 'device', 'os', 'brand', 'model', 'online_status', 'ip', 'last_active']) assert.ok(k in cur[0], k);
  const self = await t.call('DELETE', `/api/users/${me}/devices/${cur[0].id}`, { token });
  assert.equal(self.status, 400);
  assert.equal(self.json.message, '无法删除当前设备');
  const second = r.json.sessions.find((s) => !s.is_current && s.device_name === '第二台');
  assert.equal((await t.call('DELETE', `/api/users/${me}/devices/${second.id}`, { token })).status, 200);
  assert.equal((await t.call('GET', `/api/users/${me}/xp`, { token: other.token })).status, 401);
  const logs = await get(`/api/users/${me}/security-logs`);
  assert.ok(logs.json.logs.some((l) => l.action === '删除设备'));
  assert.ok(logs.json.logs.every((l) => typeof l.created_at === 'string'));
});

test('profile, security status, contact and password change', async () => {
  const p = await t.call('PUT', `/api/users/${me}/profile`, { token, body: { username: 'demo', status: 'busy', bio: '新简介' } });
  assert.equal(p.json.bio, '新简介');
  assert.equal((await get(`/api/users/${me}/profile`)).json.status, 'busy');
  assert.equal((await get(`/api/users/${me}/security-status`)).json.twofa_bound, true);
  assert.deepEqual((await get(`/api/users/${me}/contact`)).json, { has_phone: true, has_email: true, phone: '138****8000', email: 'de***@tidaro.test' });
  const wrongOld = await t.call('PUT', `/api/users/${me}/password`, { token, body: { old_password: 'nope', new_password: 'Better@2026' } });
  assert.equal(wrongOld.json.message, '原密码错误');
  const weak = await t.call('PUT', `/api/users/${me}/password`, { token, body: { old_password: DEMO.user.password, new_password: '111111' } });
  assert.equal(weak.json.message, '密码不能为重复的数字');
  const reset = await t.call('POST', `/api/users/${me}/password/reset-code?method=email`, { token });
  assert.equal(reset.status, 200);
  const byCode = await t.call('PUT', `/api/users/${me}/password`, { token, body: { code: '123456', new_password: DEMO.user.password } });
  assert.equal(byCode.status, 200);
});

test('bots: devices grouping, binding lookup, creation with a 9-digit id', async () => {
  const r = await get(`/api/user/bots?uid=${me}&machine_hash=${DEMO.machineHash}`);
  assert.equal(r.json.devices[0].device_id, DEMO.machineHash);
  const b = r.json.devices[0].bots[0];
  assert.equal(b.bot_id, DEMO.bot.bot_id);
  for (const k of ['name', 'avatar_url', 'token', 'status', 'create_time']) assert.ok(k in b, k);
  const bind = await get(`/api/openclaw-agents/bot/${DEMO.bot.bot_id}`);
  assert.equal(bind.json.bound, true);
  assert.equal(bind.json.agent_id, 'openclaw/xixi');
  assert.equal(bind.json.device_id, DEMO.machineHash);

  const created = await t.call('POST', '/api/user/bots', { token, body: { user_id: me, name: '新机器人', machine_hash: 'test-machine-1', device_name: '测试机' } });
  assert.match(created.json.bot_id, /^\d{9}$/);
  const unbound = await get(`/api/openclaw-agents/bot/${created.json.bot_id}`);
  assert.equal(unbound.json.bound, false);
  const bad = await t.call('POST', '/api/openclaw-agents/bind', { token, body: { agent_id: 'openclaw/../x', bot_id: created.json.bot_id, uid: me, machine_hash: 'm' } });
  assert.equal(bad.status, 400);
  const ok = await t.call('POST', '/api/openclaw-agents/bind', { token, body: { agent_id: 'openclaw/newbot', bot_id: created.json.bot_id, uid: me, machine_hash: 'test-machine-1', device_name: '测试机' } });
  assert.equal(ok.json.bound, true);
  const batch = await t.call('POST', '/api/openclaw-agents/bots/bindings', { token, body: { bot_ids: [created.json.bot_id, DEMO.bot.bot_id] } });
  assert.deepEqual(Object.keys(batch.json).sort(), [DEMO.bot.bot_id, created.json.bot_id].sort());

  const sync = await t.call('POST', '/api/bot/sync', { token, body: { machine_hash: 'test-machine-1', uid: me, bot_ids: [created.json.bot_id] } });
  assert.equal(sync.status, 200);
  const st = await t.call('POST', '/api/online-status/batch', { token, body: { user_ids: [], bot_ids: [created.json.bot_id, DEMO.bot.bot_id] } });
  assert.deepEqual(st.json, { data: { [created.json.bot_id]: 'online', [DEMO.bot.bot_id]: 'offline' } });
  // The page-unload beacon has no token but names a machine the user signed in from.
  const beacon = await t.call('POST', '/api/bot/offline', { raw: JSON.stringify({ machine_hash: 'test-machine-1', uid: me }), headers: { 'Content-Type': 'text/plain;charset=UTF-8' } });
  assert.equal(beacon.status, 200);
  assert.deepEqual(beacon.json.offline, [created.json.bot_id]);
  const stranger = await t.call('POST', '/api/bot/offline', { body: { machine_hash: 'unknown-machine', uid: me } });
  assert.equal(stranger.status, 401);
});

test('uploads: multipart avatar without token is stored and served back', async () => {
  const png = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000', 'hex');
  const form = new FormData();
  form.append('file', new Blob([png], { type: 'image/png' }), 'a.png');
  const res = await fetch(`${t.cloud.url}/api/upload/avatar`, { method: 'POST', body: form });
  assert.equal(res.status, 200);
  const { url } = await res.json();
  assert.match(url, /^\/uploads\/avatars\/.+\.png$/);
  const back = await fetch(t.cloud.url + url);
  assert.equal(back.headers.get('content-type'), 'image/png');
  assert.deepEqual(Buffer.from(await back.arrayBuffer()), png);

  const text = new FormData();
  text.append('file', new Blob(['hello'], { type: 'text/plain' }), 'a.txt');
  assert.equal((await fetch(`${t.cloud.url}/api/upload/avatar`, { method: 'POST', body: text })).status, 400);
  const noAuth = await fetch(`${t.cloud.url}/api/upload/file`, { method: 'POST', body: text });
  assert.equal(noAuth.status, 401);
  const text2 = new FormData();
  text2.append('file', new Blob(['hello'], { type: 'text/plain' }), '说明.txt');
  const file = await fetch(`${t.cloud.url}/api/upload/file`, { method: 'POST', body: text2, headers: { Authorization: `Bearer ${token}` } });
  const fj = await file.json();
  assert.equal(fj.files[0].name, '说明.txt');
  assert.equal(fj.files[0].url, fj.url);
});

test('notifications: a friend request notice, deleted on acceptance, with a DM for both', async () => {
  const list = await get(`/api/notifications/${me}`);
  const fr = list.json.data.find((n) => n.type === 'friend_request');
  assert.equal(fr.isRead, false);
  assert.equal(typeof fr.createdAt, 'string');
  assert.equal(fr.data.from_user_id, DEMO.requester.id);
  assert.equal(fr.data.request_id, t.demo.friend_request_id);
  const acc = await t.call('PUT', `/api/friends/${me}/${fr.data.request_id}/accept`, { token });
  assert.equal(acc.status, 200);
  assert.ok(acc.json.dm_id.includes('99'));
  const again = await t.call('PUT', `/api/friends/${me}/${fr.data.request_id}/accept`, { token });
  assert.equal(again.status, 400);
  const after = await get(`/api/notifications/${me}`);
  assert.ok(!after.json.data.some((n) => n.type === 'friend_request'));
  const friends = await get(`/api/users/${me}/friends`);
  assert.ok(friends.json.data.some((f) => f.user.id === DEMO.requester.id && typeof f.friendship_id === 'string'));
});

test('templates and catalogues answer under their documented keys', async () => {
  assert.ok(Array.isArray((await get('/api/bot-templates/categories')).json.categories));
  const tpl = (await get(`/api/bot-templates?category=${encodeURIComponent('效率')}`)).json.templates;
  assert.ok(tpl.length > 0 && tpl.every((x) => x.category === '效率'));
  assert.ok(Array.isArray((await get('/api/tidaro/knowledge/categories')).json.data));
  assert.ok(Array.isArray((await get('/api/ai/providers')).json.providers));
  const avatars = (await get('/api/upload/team_avatars')).json.data;
  assert.equal(avatars.length, 80);
  const pic = await fetch(t.cloud.url + avatars[0]);
  assert.equal(pic.status, 200);
  assert.equal((await get('/health')).json.status, 'ok');
  const staff = (await get('/api/staff')).json;
  assert.ok(staff.some((s) => s.member_type === 'bot' && s.bot_id === t.demo.staff_bot_id));
});

test('unknown routes are 404 and wrong methods 405, both with a message', async () => {
  const a = await get('/api/nothing-here');
  assert.equal(a.status, 404);
  assert.equal(typeof a.json.message, 'string');
  const b = await t.call('PATCH', '/api/communities', { token });
  assert.equal(b.status, 405);
});
