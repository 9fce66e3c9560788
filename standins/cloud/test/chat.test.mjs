// The calls of the community chat screens: history pages, posting, uploads,
// members with presence, read positions, and who may do what.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, registeredSocket, DEMO, ORIGIN } from '../testkit.mjs';

let t;
let tokens = {};
before(async () => {
  t = await start();
  tokens = await t.loginSeedPeople();
});
after(() => t.close());

const as = (who) => ({
  get: (p) => t.call('GET', p, { token: tokens[who] }),
  post: (p, body) => t.call('POST', p, { token: tokens[who], body }),
  put: (p, body) => t.call('PUT', p, { token: tokens[who], body }),
  del: (p) => t.call('DELETE', p, { token: tokens[who] }),
});
const sync = (who, channel, query = '') => as(who).get(`/api/messages/sync?channel_id=${channel}${query}`);

test('the seed: a busy channel, every permission level, bots with 9-digit ids', async () => {
  const tech = t.demo.channels.tech;
  assert.equal(t.cloud.store.messages.get(tech).length, DEMO.historyLength);
  assert.ok(DEMO.historyLength >= 70);
  const all = t.cloud.store.messages.get(tech);
  assert.ok(all.some((m) => /\[文件: [^\]]+\.png\]\(\/uploads\/[^)]+\)/.test(m.content)), 'a picture');
  assert.ok(all.some((m) => /\[文件: [^\]]+\.md\]/.test(m.content)), 'another file');
  assert.ok(all.some((m) => m.sender_id === '000000'), 'a system notice');
  assert.ok(all.some((m) => m.quoted_id), 'a reply');
  assert.ok(all.some((m) => m.is_pinned), 'a pinned message');
  for (const m of all.filter((x) => x.mentions)) {
    for (const s of m.mentions) assert.equal(m.content.slice(s.offset, s.offset + s.length), `@${s.name}`);
  }
  for (const m of all) assert.match(m.id, /^\d{16}$/);

  const members = (await as('demo').get(`/api/communities/${t.demo.community_id}/members`)).json.data;
  assert.deepEqual(members.filter((m) => m.user_type === 'user').map((m) => m.permission_level).sort(), [1, 2, 3, 4, 5]);
  const bots = (await as('demo').get(`/api/channels/${tech}/members`)).json.data.filter((m) => m.member_type === 'bot');
  assert.deepEqual(bots.map((b) => b.name).sort(), ['汐汐助手', '翻译官'].sort());
  for (const b of bots) {
    assert.match(b.member_id, /^\d{9}$/);
    assert.ok(!b.member_id.includes('95') && !b.member_id.includes('99'));
    assert.equal(b.permission_level, 2);
  }
  // Every file the history points at is served.
  for (const url of Object.values(t.demo.files)) assert.equal((await fetch(t.cloud.url + url)).status, 200, url);
});

test('history pages of 30 go back with before until the last, shorter page', async () => {
  const ch = t.demo.channels.tech;
  const seen = [];
  let page = await sync('demo', ch, '&limit=30');
  const sizes = [];
  for (;;) {
    const { messages, has_more: more } = page.json;
    sizes.push([messages.length, more]);
    const ts = messages.map((m) => m.timestamp);
    assert.deepEqual(ts, [...ts].sort((a, b) => a - b), 'oldest first');
    seen.unshift(...messages);
    if (!more) break;
    const before = new Date(Math.min(...ts)).toISOString(); // as the app writes it: ISO with milliseconds and Z
    page = await sync('demo', ch, `&limit=30&before=${encodeURIComponent(before)}`);
  }
  assert.deepEqual(sizes, [[30, true], [30, true], [15, false]]);
  assert.deepEqual(seen.map((m) => m.id), t.cloud.store.messages.get(ch).map((m) => m.id));
  // A page that ends exactly at the first message says there is nothing more.
  const second = t.cloud.store.messages.get(ch)[30];
  const exact = await sync('demo', ch, `&limit=30&before=${second.timestamp}`);
  assert.deepEqual([exact.json.messages.length, exact.json.has_more], [30, false]);
  // Without a limit (the sidebar's read report) the newest 50 come.
  const plain = await sync('demo', ch);
  assert.equal(plain.json.messages.length, 50);
  assert.equal(plain.json.messages.at(-1).id, seen.at(-1).id);
  const m = plain.json.messages.find((x) => x.mentions);
  for (const k of ['id', 'channel_id', 'sender_id', 'sender_name', 'sender_type', 'content', 'timestamp', 'created_at', 'quoted_id', 'mentioned_ids', 'mentions', 'is_pinned']) {
    assert.ok(k in m, k);
  }
});

test('posting: the client id is kept when free, else the cloud gives its own, and the socket carries the stored one', async () => {
  const ch = t.demo.channels.chat;
  const jie = await registeredSocket(t.cloud, DEMO.member.id, 'jie-machine');
  try {
    const post = (id, content) => as('demo').post(`/api/channels/${ch}/messages`, { id, content, sender_id: DEMO.user.id, sender_name: 'demo', sender_type: 'user', mentioned_ids: [] });
    const kept = await post('1767002000000001', '第一条');
    assert.equal(kept.json.id, '1767002000000001');
    const cases = [
      ['an id already used', '1767002000000001'],
      ['an id that is no plain token', '../1767002000000002'],
      ['an id far too long', '7'.repeat(65)],
    ];
    for (const [what, id] of cases) {
      const r = await post(id, what);
      assert.equal(r.status, 200, what);
      assert.notEqual(r.json.id, id, what);
      assert.match(r.json.id, /^\d{16}$/, what);
    }
    await t.control('POST', 'policy', { message_ids: 'cloud' });
    const renamed = await post('1767002000000003', '由云端编号');
    assert.notEqual(renamed.json.id, '1767002000000003');
    assert.match(renamed.json.id, /^\d{16}$/);
    assert.equal(Math.abs(Number(renamed.json.id.slice(0, 10)) - Math.floor(Date.now() / 1000)) < 60, true, 'Unix seconds first');
    const frame = await jie.next((f) => f.type === 'message' && f.content === '由云端编号');
    assert.equal(frame.message_id, renamed.json.id);
    const page = await sync('demo', ch, '&limit=1');
    assert.equal(page.json.messages[0].id, renamed.json.id);
  } finally {
    await t.control('POST', 'policy', { message_ids: 'client' });
    await jie.close();
  }
});

test('socket messages reach the conversation\'s members only', async () => {
  const zhou = await t.login(DEMO.requester.username, DEMO.requester.password, { machine_hash: 'zhou-machine' });
  const outsider = await registeredSocket(t.cloud, DEMO.requester.id, 'zhou-machine');
  const member = await registeredSocket(t.cloud, DEMO.observer.id, 'wang-machine');
  try {
    const r = await as('yu').post(`/api/channels/${t.demo.channels.design}/messages`, { content: '只给社区成员', sender_id: DEMO.designer.id });
    assert.equal(r.status, 200);
    await member.next((f) => f.type === 'message' && f.message_id === r.json.id);
    const group = await as('demo').post(`/api/channels/${t.demo.group_id}/messages`, { content: '群里的话', sender_id: DEMO.user.id });
    await as('demo').post(`/api/channels/${t.demo.channels.design}/messages`, { content: '收尾', sender_id: DEMO.user.id });
    await member.next((f) => f.type === 'message' && f.content === '收尾');
    assert.ok(!member.frames.some((f) => f.message_id === group.json.id), 'not in the group');
    assert.ok(!outsider.frames.some((f) => f.type === 'message'), 'the outsider got nothing');
    const peek = await t.call('GET', `/api/messages/sync?channel_id=${t.demo.channels.design}`, { token: zhou.token });
    assert.equal(peek.status, 403);
  } finally {
    await outsider.close();
    await member.close();
  }
});

test('uploads: up to 10 MB with a token, served back as uploaded; one byte more is refused', async () => {
  const upload = (size, token = tokens.demo) => {
    const form = new FormData();
    form.append('file', new Blob([Buffer.alloc(size, 7)], { type: 'application/octet-stream' }), `数据-${size}.bin`);
    return fetch(`${t.cloud.url}/api/upload/file`, { method: 'POST', body: form, headers: token ? { Authorization: `Bearer ${token}` } : {} });
  };
  const limit = 10 * 1024 * 1024;
  const ok = await upload(limit);
  assert.equal(ok.status, 200);
  const body = await ok.json();
  assert.equal(body.files[0].size, limit);
  assert.equal(body.files[0].name, `数据-${limit}.bin`);
  const back = await fetch(t.cloud.url + body.files[0].url, { headers: { Origin: ORIGIN } });
  assert.equal(back.status, 200);
  assert.equal(back.headers.get('access-control-allow-origin'), ORIGIN);
  assert.equal(back.headers.get('x-content-type-options'), 'nosniff');
  const bytes = Buffer.from(await back.arrayBuffer());
  assert.equal(bytes.length, limit);
  assert.ok(bytes.every((b) => b === 7));
  const over = await upload(limit + 1);
  assert.equal(over.status, 413);
  assert.equal((await over.json()).message, '文件大小不能超过 10MB');
  assert.equal((await upload(10, null)).status, 401);
});

test('members: channel members with level and identity group, group chat with its owner, DM with the bot\'s computer, presence', async () => {
  const data = (await as('demo').get(`/api/channels/${t.demo.channels.tech}/members`)).json.data;
  const byId = Object.fromEntries(data.map((m) => [m.member_id, m]));
  assert.equal(byId[DEMO.user.id].permission_level, 5);
  assert.equal(byId[DEMO.friend.id].identity_group_name, '核心成员');
  assert.equal(byId[DEMO.designer.id].identity_group_name, '设计组');
  assert.equal(byId[DEMO.designer.id].identity_group_sort_order, 1);
  assert.equal(byId[DEMO.observer.id].permission_level, 1);
  for (const m of data) {
    for (const k of ['member_id', 'name', 'username', 'member_type', 'avatar', 'permission_level', 'identity_group_id', 'identity_group_name', 'identity_group_color', 'identity_group_sort_order']) {
      assert.ok(k in m, `${m.name}: ${k}`);
    }
  }
  const group = (await as('demo').get(`/api/channels/${t.demo.group_id}/members`)).json.data;
  assert.deepEqual(group.filter((m) => m.permission_level === 5).map((m) => m.member_id), [DEMO.user.id]);
  const dm = (await as('demo').get(`/api/dm/${t.demo.bot_dm_id}/members`)).json.members;
  assert.equal(dm.find((m) => m.member_type === 'bot').device_name, DEMO.deviceName);

  const ids = [DEMO.user.id, DEMO.friend.id, DEMO.designer.id, DEMO.member.id, DEMO.observer.id];
  await as('demo').post('/api/online-status/heartbeat', { user_id: DEMO.user.id, status: 'online' });
  const st = await as('demo').post('/api/online-status/batch', { user_ids: ids, bot_ids: [DEMO.translator.bot_id] });
  assert.deepEqual(st.json.data, {
    [DEMO.user.id]: 'online', [DEMO.friend.id]: 'online', [DEMO.designer.id]: 'busy', [DEMO.member.id]: 'idle',
    [DEMO.observer.id]: 'offline', [DEMO.translator.bot_id]: 'online',
  });
  await t.control('POST', 'presence', { id: DEMO.observer.id, status: 'invisible' });
  const again = await as('demo').post('/api/online-status/batch', { user_ids: [DEMO.observer.id] });
  assert.deepEqual(again.json.data, { [DEMO.observer.id]: 'offline' });
});

test('read positions: opening a channel clears its unread count', async () => {
  const ch = t.demo.channels.changelog;
  const unread = async () => (await as('demo').get(`/api/channels/unread-batch?channel_ids=${ch},${t.demo.channels.welcome}`)).json.data;
  await as('lin').post(`/api/channels/${ch}/messages`, { content: '0.2.0：社区聊天上线。', sender_id: DEMO.friend.id });
  const before = await unread();
  assert.ok(before[ch] >= 2);
  const last = (await sync('demo', ch)).json.messages.at(-1);
  assert.equal((await as('demo').put(`/api/channels/${ch}/read-status`, { last_read_msg_id: last.id })).status, 200);
  assert.equal((await unread())[ch], 0);
  assert.equal((await as('demo').get(`/api/channels/unread-batch?channel_ids=${t.demo.channels.showcase}`)).status, 200);
});

test('permission levels decide who may change structure, members and messages', async () => {
  const cid = t.demo.community_id;
  const ch = t.demo.channels.desktop;
  const msg = async (who, sender, content) => (await as(who).post(`/api/channels/${ch}/messages`, { content, sender_id: sender })).json.id;
  const jieMsg = await msg('jie', DEMO.member.id, '阿杰的消息');
  const linMsg = await msg('lin', DEMO.friend.id, '小林的消息');
  const demoMsg = await msg('demo', DEMO.user.id, '团主的消息');
  const created = [];
  const cases = [
    // [who, method, path, body, status]
    ['wang', 'POST', '/api/channels', { name: '观察员的频道', community_id: cid, type: 'group' }, 403],
    ['yu', 'POST', '/api/channels', { name: '频道管理员的频道', community_id: cid, type: 'group' }, 403],
    ['lin', 'POST', '/api/channels', { name: '管理员的频道', community_id: cid, type: 'group' }, 200],
    ['yu', 'PUT', `/api/channels/${ch}`, { description: '频道管理员改了简介' }, 200],
    ['yu', 'PUT', `/api/channels/${ch}`, { category_id: null }, 403],
    ['jie', 'PUT', `/api/channels/${ch}`, { name: '普通成员改名' }, 403],
    ['yu', 'POST', '/api/categories', { community_id: cid, name: '新分类' }, 403],
    ['yu', 'PUT', `/api/communities/${cid}/members/${DEMO.member.id}/permission`, { permission_level: 1 }, 200],
    ['yu', 'PUT', `/api/communities/${cid}/members/${DEMO.member.id}/permission`, { permission_level: 3 }, 403],
    ['yu', 'PUT', `/api/communities/${cid}/members/${DEMO.friend.id}/permission`, { permission_level: 2 }, 403],
    ['jie', 'PUT', `/api/communities/${cid}/members/${DEMO.observer.id}/permission`, { permission_level: 2 }, 403],
    ['demo', 'PUT', `/api/communities/${cid}/members/${DEMO.bot.bot_id}/permission`, { permission_level: 3 }, 400],
    ['demo', 'PUT', `/api/communities/${cid}/members/${DEMO.member.id}/permission`, { permission_level: 2 }, 200],
    ['jie', 'DELETE', `/api/channels/${ch}/messages/${linMsg}`, undefined, 403],
    ['yu', 'DELETE', `/api/channels/${ch}/messages/${linMsg}`, undefined, 403],
    ['yu', 'DELETE', `/api/channels/${ch}/messages/${jieMsg}`, undefined, 200],
    ['lin', 'DELETE', `/api/channels/${ch}/messages/${demoMsg}`, undefined, 200],
    ['yu', 'DELETE', `/api/channels/${ch}/messages`, undefined, 403],
    ['yu', 'DELETE', `/api/channels/${ch}/members/${DEMO.friend.id}`, undefined, 403],
    ['jie', 'DELETE', `/api/channels/${ch}/members/${DEMO.observer.id}`, undefined, 403],
    ['yu', 'DELETE', `/api/channels/${ch}/members/${DEMO.observer.id}`, undefined, 200],
    ['yu', 'DELETE', `/api/channels/${ch}/members/${DEMO.observer.id}`, undefined, 404],
    ['jie', 'DELETE', `/api/channels/${ch}/members/${DEMO.member.id}`, undefined, 200],
    ['demo', 'DELETE', `/api/channels/${ch}/members/${DEMO.user.id}`, undefined, 400],
  ];
  for (const [who, method, path, body, status] of cases) {
    const r = await t.call(method, path, { token: tokens[who], body });
    assert.equal(r.status, status, `${who} ${method} ${path} ${JSON.stringify(body ?? '')}: ${r.text}`);
    if (r.status >= 400) assert.equal(typeof r.json.message, 'string');
    if (method === 'POST' && path === '/api/channels' && r.status === 200) created.push(r.json.data.id);
  }
  const left = (await as('demo').get(`/api/channels/${ch}/members`)).json.data.map((m) => m.member_id);
  assert.ok(!left.includes(DEMO.observer.id) && !left.includes(DEMO.member.id));
  assert.equal((await as('yu').del(`/api/channels/${created[0]}`)).status, 403);
  assert.equal((await as('lin').del(`/api/channels/${created[0]}`)).status, 200);
});

test('outsiders and impostors are refused on every chat route', async () => {
  const { json: out } = await t.control('POST', 'users', { username: '路人', password: 'Pass@2026', login: true });
  const ch = t.demo.channels.tech;
  const routes = [
    ['GET', `/api/messages/sync?channel_id=${ch}`],
    ['GET', `/api/channels/${ch}/members`],
    ['POST', `/api/channels/${ch}/messages`, { content: 'hi', sender_id: out.user.id }],
    ['PUT', `/api/channels/${ch}/read-status`, { last_read_msg_id: null }],
    ['GET', `/api/communities/${t.demo.community_id}/channels`],
    ['GET', `/api/dm/${t.demo.bot_dm_id}/members`],
  ];
  for (const [method, path, body] of routes) {
    assert.equal((await t.call(method, path, { token: out.token, body })).status, 403, `outsider ${method} ${path}`);
    assert.equal((await t.call(method, path, { body })).status, 401, `no token ${method} ${path}`);
  }
  const impostor = await as('jie').post(`/api/channels/${ch}/messages`, { content: '冒充', sender_id: DEMO.friend.id });
  assert.equal(impostor.status, 403);
  const otherBot = await as('jie').post(`/api/channels/${ch}/messages`, { content: '冒充机器人', sender_id: DEMO.bot.bot_id, sender_type: 'bot' });
  assert.equal(otherBot.status, 403);
  const guilds = await as('jie').get(`/api/guilds/user/${DEMO.user.id}`);
  assert.equal(guilds.status, 403);
});
