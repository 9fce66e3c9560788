// Community administration: identity groups, member levels and groups, invites,
// community bots, channel settings and dissolving, each refused below the level
// the cloud asks for.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, DEMO } from '../testkit.mjs';

let t;
let tokens = {};
before(async () => {
  t = await start();
  tokens = await t.loginSeedPeople();
});
after(() => t.close());

const call = (who, method, path, body) => t.call(method, path, { token: tokens[who], body });
const cid = () => t.demo.community_id;
const groups = async () => (await call('demo', 'GET', `/api/communities/${cid()}/identity-groups`)).json.data;

test('identity groups: the default bot group is listed, moved but never edited; names are checked', async () => {
  const base = `/api/communities/${cid()}/identity-groups`;
  const listed = await groups();
  const bot = listed.find((g) => g.is_default_bot);
  assert.equal(bot?.name, '机器人');
  assert.deepEqual(listed.filter((g) => !g.is_default_bot).map((g) => g.name), ['核心成员', '设计组']);

  for (const [who, body, status, what] of [
    ['jie', { name: '元老', color: '#EF4444' }, 403, 'a plain member'],
    ['yu', { name: '元老', color: '#EF4444' }, 403, 'a channel admin'],
    ['demo', { name: ' 机器人 ', color: '#EF4444' }, 400, 'a reserved name'],
    ['demo', { name: '核心成员', color: '#EF4444' }, 400, 'a taken name'],
    ['demo', { name: '元老', color: 'red' }, 400, 'not a colour'],
    ['lin', { name: '元老', color: '#ef4444' }, 200, 'a community admin'],
  ]) {
    assert.equal((await call(who, 'POST', base, body)).status, status, what);
  }
  const elder = (await groups()).find((g) => g.name === '元老');
  assert.equal(elder.color, '#EF4444');
  assert.equal((await call('demo', 'PUT', `${base}/${bot.id}`, { name: '机器', color: '#EF4444' })).status, 403);
  assert.equal((await call('demo', 'DELETE', `${base}/${bot.id}`)).status, 403);
  assert.equal((await call('jie', 'PUT', `${base}/${elder.id}`, { name: '长老' })).status, 403);
  assert.equal((await call('demo', 'PUT', `${base}/${elder.id}`, { name: '设计组', color: '#22C55E' })).status, 200, 'a rename is not checked');

  const order = (await groups()).map((g) => g.id).reverse();
  assert.equal((await call('jie', 'PUT', `${base}/reorder`, { group_ids: order })).status, 403);
  assert.equal((await call('demo', 'PUT', `${base}/reorder`, { group_ids: order })).status, 200);
  assert.deepEqual((await groups()).map((g) => g.id), order);
  assert.equal((await call('demo', 'DELETE', `${base}/${elder.id}`)).status, 200);
});

test("a member's group: oneself at any level, another only from an admin level above", async () => {
  const set = (who, member, gid) => call(who, 'PUT', `/api/communities/${cid()}/members/${member}/identity-group`, { identity_group_id: gid });
  const core = (await groups()).find((g) => g.name === '核心成员').id;
  for (const [who, member, status, what] of [
    ['jie', DEMO.member.id, 200, 'a plain member, for themself'],
    ['jie', DEMO.observer.id, 403, 'a plain member, for an observer'],
    ['yu', DEMO.member.id, 200, 'a channel admin, for a plain member'],
    ['yu', DEMO.friend.id, 403, 'a channel admin, for a community admin'],
    ['demo', DEMO.observer.id, 200, 'the owner'],
  ]) {
    assert.equal((await set(who, member, core)).status, status, what);
  }
  const members = (await call('demo', 'GET', `/api/communities/${cid()}/members`)).json.data;
  assert.equal(members.find((m) => m.user_id === DEMO.observer.id).identity_group_name, '核心成员');
  await set('demo', DEMO.observer.id, null);
  await set('demo', DEMO.member.id, null);
});

test('levels: only below one’s own, never for bots or the owner', async () => {
  const set = (who, member, level) => call(who, 'PUT', `/api/communities/${cid()}/members/${member}/permission`, { permission_level: level });
  for (const [who, member, level, status, what] of [
    ['jie', DEMO.observer.id, 1, 403, 'a plain member'],
    ['yu', DEMO.member.id, 3, 403, 'a channel admin giving its own level'],
    ['yu', DEMO.member.id, 1, 200, 'a channel admin giving a lower level'],
    ['lin', DEMO.user.id, 3, 400, 'the owner'],
    ['demo', DEMO.bot.bot_id, 3, 400, 'a bot'],
    ['demo', DEMO.member.id, 3, 200, 'the owner giving a channel admin'],
  ]) {
    assert.equal((await set(who, member, level)).status, status, what);
  }
  await set('demo', DEMO.member.id, 2);
});

test('invites, community bots, channel rules and dissolving by level', async () => {
  const tech = t.demo.channels.tech;
  assert.equal((await call('yu', 'PUT', `/api/channels/${tech}`, { allow_bot_at_members: false })).status, 200, 'a channel admin');
  assert.equal((await call('jie', 'PUT', `/api/channels/${tech}`, { allow_bot_at_members: true })).status, 403, 'a plain member');
  const node = (await call('demo', 'GET', `/api/communities/${cid()}/channels`)).json.data.flatMap((n) => n.channels ?? [n]).find((c) => c.id === tech);
  assert.equal(node.allow_bot_at_members, false);
  await call('demo', 'PUT', `/api/channels/${tech}`, { allow_bot_at_members: true });

  const invite = await call('demo', 'POST', `/api/communities/${cid()}/invite`, { username: '小周' });
  assert.equal(invite.status, 200);
  assert.match(invite.json.invite_code, /^[0-9A-F]{8}$/);
  assert.ok(!Number.isNaN(Date.parse(invite.json.expire_at)));
  assert.equal((await call('demo', 'DELETE', `/api/communities/${cid()}/members/${invite.json.invited_user_id}`)).status, 200);

  assert.equal((await call('jie', 'POST', `/api/communities/${cid()}/bots`, { bot_id: DEMO.bot.bot_id })).status, 403, "another's bot");
  assert.equal((await call('demo', 'POST', `/api/communities/${cid()}/bots`, { bot_id: DEMO.bot.bot_id })).status, 200);
  const listed = (await call('demo', 'GET', `/api/communities/${cid()}/members`)).json.data;
  const bot = listed.find((m) => m.user_id === DEMO.bot.bot_id);
  assert.deepEqual([bot.role, bot.user_type, bot.permission_level], ['bot', 'bot', 2]);
  assert.ok(listed.filter((m) => m.user_type === 'user').every((m) => ['online', 'busy', 'idle', 'offline'].includes(m.online_status)));
  assert.equal((await call('jie', 'DELETE', `/api/communities/${cid()}/members/${DEMO.translator.bot_id}`)).status, 403, "a plain member removing another's bot");
  assert.equal((await call('demo', 'DELETE', `/api/communities/${cid()}/members/${DEMO.translator.bot_id}`)).status, 200, 'the owner removing a bot');
  assert.ok(!(await call('demo', 'GET', `/api/communities/${cid()}/members`)).json.data.some((m) => m.user_id === DEMO.translator.bot_id));

  assert.equal((await call('lin', 'DELETE', `/api/communities/${cid()}`)).status, 403, 'a community admin cannot dissolve');
  assert.equal((await call('yu', 'DELETE', `/api/communities/${cid()}/members/${DEMO.member.id}`)).status, 403, 'a channel admin cannot remove from the community');
});
