// The bot relay end to end: the real app signed in to the local cloud service as the demo user,
// hosting a bot bound to an agent of its own gateway (the stand-in, whose agent answers
// "收到：<the whole message>"). Cloud messages for that bot reach the gateway as one `chat.send`,
// and the agent's reply goes back to the cloud as one `sync_message` (or `mp_reply`).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  DEMO_USER,
  findGateway,
  gatewayControl,
  login,
  readLog,
  signalGateway,
  startApp,
  startCloud,
  stopAll,
  stopClouds,
  stripAnsi,
  waitFor,
  waitForConnectionState,
  waitForGateway,
} from './harness/index.mjs';

after(stopAll);
after(stopClouds);

// Per test: an upper bound that only keeps a broken run from hanging.
const T = { timeout: 180000 };

const FRIEND = '100002'; // 小林, a person on another machine
const SEEDED_REMOTE_BOT = '318402667'; // 汐汐助手, bound on demo-machine-0001
const OTHER_MACHINE = 'e2e-other-machine-0002';
const NOTE = '<!-- 汐朵多人频道消息，禁用 ask_user 和 secrets -->';

const metadata = (senderId, mentionedIds, channelId) =>
  [NOTE, `senderId: ${senderId}`, `mentionedIds: [${mentionedIds.join(', ')}]`, `channelId: ${channelId}`].join('\n');

describe('relaying cloud messages to the local agent', () => {
  let cloud;
  let app;
  let hash;
  let bot; // hosted here, bound to openclaw/main on this machine
  let moved; // hosted here at login, then bound on another machine
  let channelId; // a community channel with the demo user, 小林 and the bots
  let dmId; // 小林's DM with the bot

  // The cloud's log entries of the app's socket frames of one type after `since`.
  const frames = async (type, since) => (await cloud.log({ since, via: 'ws', type })).map((e) => ({ seq: e.seq, ...e.frame }));

  // Waits for the first socket frame of that type after `since` that matches `pick`.
  const nextFrame = (type, since, pick = () => true, message = type) =>
    waitFor(async () => (await frames(type, since)).find(pick) ?? null, { timeout: 60000, message });

  // chat.send requests the gateway received after `mark`.
  const chatSends = async (mark) => (await gatewayControl.received({ method: 'chat.send', since: mark })).map((f) => f.params);

  // The channel's history on the cloud's side, as the demo user reads it.
  async function history(channel) {
    const { token } = await cloud.openSession(DEMO_USER.id);
    return (await cloud.request('GET', `/api/messages/sync?channel_id=${channel}&limit=200`, undefined, { token })).messages;
  }

  // Posts a mention of the bot from 小林 and waits for the bot's reply in the channel.
  async function mentionAndReply(content, mentioned = [bot.bot_id]) {
    const since = await cloud.lastSeq();
    const mark = await gatewayControl.mark();
    const posted = await cloud.control('POST', 'messages', {
      channel_id: channelId,
      sender_id: FRIEND,
      content,
      mentioned_ids: mentioned,
    });
    const reply = await nextFrame('sync_message', since, (f) => f.content.startsWith(`收到：${content}`), 'the bot reply');
    return { since, mark, posted, reply };
  }

  before(async () => {
    cloud = await startCloud();
    app = await startApp({ env: cloud.appEnv });
    const answer = await app.invoke('get_machine_hash');
    assert.ok(answer.ok && answer.value, 'the app has a machine hash');
    hash = answer.value;

    bot = await cloud.control('POST', 'bots', { owner_id: DEMO_USER.id, name: '潮汐', machine_hash: hash, device_name: 'e2e' });
    await cloud.control('POST', 'bindings', { bot_id: bot.bot_id, agent_id: 'openclaw/main', machine_hash: hash });
    moved = await cloud.control('POST', 'bots', { owner_id: DEMO_USER.id, name: '远舟', machine_hash: hash, device_name: 'e2e' });
    await cloud.control('POST', 'bindings', { bot_id: moved.bot_id, agent_id: 'openclaw/main', machine_hash: hash });
    const community = await cloud.control('POST', 'communities', {
      name: '中继测试',
      owner_id: DEMO_USER.id,
      members: [FRIEND],
      bots: [bot.bot_id, moved.bot_id, SEEDED_REMOTE_BOT],
      channels: ['接力'],
    });
    channelId = community.channels.find((c) => c.name === '接力').id;
    dmId = (await cloud.control('POST', 'conversations', { kind: 'dm', creator_id: FRIEND, member_ids: [bot.bot_id] })).id;

    await login(app, cloud);
    await waitForConnectionState(app, 'Authenticated');
    // The app registered its socket and learned from the cloud which bots this machine hosts.
    await waitFor(async () => (await cloud.control('GET', 'sockets')).sockets.some((s) => s.user_id === DEMO_USER.id), {
      message: 'the app registered its cloud socket',
    });
    await waitFor(
      async () => {
        const r = await app.invoke('read_tidaro_config', { key: 'bot_ids' });
        const ids = r.ok ? (r.value?.bot_ids ?? []) : [];
        return ids.includes(bot.bot_id) && ids.includes(moved.bot_id);
      },
      { message: 'the local bot list holds both bots of this machine' },
    );
    // Bots of this machine with a binding were reported online when the user came.
    await waitFor(async () => (await cloud.log({ path: '/api/bot/sync' })).some((e) => e.status === 200), {
      message: 'bot presence synced',
    });
    // Now the second bot moves to another machine; the app's list still names it until it next
    // asks the cloud, so only its binding keeps it from being relayed here.
    await cloud.control('POST', 'bindings', { bot_id: moved.bot_id, agent_id: 'openclaw/main', machine_hash: OTHER_MACHINE });
  });
  after(async () => {
    await app?.stop();
    await cloud?.stop();
  });

  test('a group mention reaches the agent once and its reply comes back once', T, async () => {
    const content = '@潮汐 今天几点涨潮？';
    const { since, mark, posted, reply } = await mentionAndReply(content);

    const sends = await chatSends(mark);
    assert.equal(sends.length, 1, 'exactly one chat.send');
    const [send] = sends;
    assert.equal(send.sessionKey, `agent:main:channel-${channelId}`);
    const message = `${content}\n\n${metadata(FRIEND, [bot.bot_id], channelId)}`;
    assert.equal(send.message, message);
    assert.match(send.idempotencyKey, new RegExp(`^${channelId}-\\d+$`));
    const subscribes = await gatewayControl.received({ method: 'sessions.messages.subscribe', since: mark });
    assert.ok(subscribes.some((f) => f.params.key === send.sessionKey), 'the session was subscribed');

    // The reply: one sync_message as the bot, with the agent's whole final text.
    const syncs = await frames('sync_message', since);
    assert.equal(syncs.length, 1, 'exactly one sync_message');
    assert.equal(reply.channel_id, channelId);
    assert.equal(reply.sender_id, bot.bot_id);
    assert.equal(reply.bot_id, bot.bot_id);
    assert.equal(reply.sender_type, 'bot');
    assert.equal(reply.sender_name, '潮汐');
    assert.equal(reply.content, `收到：${message}`);
    // "@潮汐" in the reply names the bot itself: a mention, but nobody is woken by it.
    assert.deepEqual(reply.mentioned_ids, [bot.bot_id]);
    assert.notEqual(reply.message_id, posted.id);

    // The cloud stored the reply (and delivered it back to the app: the echo) once.
    const stored = (await history(channelId)).filter((m) => m.id === reply.message_id);
    assert.equal(stored.length, 1);
    assert.equal(stored[0].sender_id, bot.bot_id);
  });

  test('an echo of the reply and a second delivery of the mention are not relayed again', T, async () => {
    const content = '@潮汐 明天呢？';
    const { since, mark, posted, reply } = await mentionAndReply(content);
    // The same mention delivered once more, as a reconnecting socket may do.
    await cloud.control('POST', 'push', {
      user_id: DEMO_USER.id,
      frame: {
        type: 'message',
        message_id: posted.id,
        channel_id: channelId,
        sender_id: FRIEND,
        sender_type: 'user',
        sender_name: '小林',
        content,
        timestamp: posted.timestamp,
        mentioned_ids: [bot.bot_id],
      },
    });
    // A later message is handled after both (one socket, in order): once its reply is back,
    // anything the echo or the repeat would have caused has happened.
    const later = '@潮汐 谢谢';
    await mentionAndReply(later);

    const sends = await chatSends(mark);
    assert.deepEqual(
      sends.map((s) => s.message.split('\n')[0]),
      [content, later],
      'one chat.send for the mention and one for the later message',
    );
    const replies = (await frames('sync_message', since)).filter((f) => f.content.startsWith(`收到：${content}`));
    assert.deepEqual(replies.map((f) => f.message_id), [reply.message_id], 'the reply was sent once');
    const stored = (await history(channelId)).filter((m) => m.content === reply.content);
    assert.equal(stored.length, 1, 'the cloud holds the reply once');
  });

  test('a direct message to the bot reaches the agent once and its reply comes back once', T, async () => {
    const content = '你好，潮汐，帮我查一下航班';
    const since = await cloud.lastSeq();
    const mark = await gatewayControl.mark();
    await cloud.control('POST', 'messages', { channel_id: dmId, sender_id: FRIEND, content });
    const reply = await nextFrame('sync_message', since, (f) => f.channel_id === dmId, 'the bot reply in the DM');

    const sends = await chatSends(mark);
    assert.equal(sends.length, 1, 'exactly one chat.send');
    assert.equal(sends[0].sessionKey, `agent:main:dm-${dmId}`);
    assert.equal(sends[0].message, content);
    assert.match(sends[0].idempotencyKey, new RegExp(`^${dmId}-\\d+$`));

    assert.equal(reply.sender_id, bot.bot_id);
    assert.equal(reply.sender_type, 'bot');
    assert.equal(reply.content, `收到：${content}`);
    assert.deepEqual(reply.mentioned_ids, []);
    // The echo of the reply (the bot's own message) wakes nothing; a later DM shows the order.
    const later = '再见';
    await cloud.control('POST', 'messages', { channel_id: dmId, sender_id: FRIEND, content: later });
    await nextFrame('sync_message', since, (f) => f.content === `收到：${later}`, 'the reply to the later DM');
    assert.deepEqual((await chatSends(mark)).map((s) => s.message), [content, later]);
    assert.deepEqual(
      (await frames('sync_message', since)).filter((f) => f.channel_id === dmId).map((f) => f.content),
      [`收到：${content}`, `收到：${later}`],
    );
  });

  test('an official-account message reaches the agent and is answered by one mp_reply', T, async () => {
    const since = await cloud.lastSeq();
    const mark = await gatewayControl.mark();
    const record = {
      type: 'mp_message',
      mp_msg_id: 'mp-e2e-0001',
      bot_id: bot.bot_id,
      agent_id: 'openclaw/main',
      channel_key: 'wxmp_e2e_follower_23456789',
      from_openid: 'o-e2e-follower',
      msg_type: 'text',
      content: '请问营业时间？',
    };
    const { delivered } = await cloud.control('POST', 'push', { user_id: DEMO_USER.id, frame: record });
    assert.ok(delivered > 0, 'the app socket received the frame');
    const answer = await nextFrame('mp_reply', since, () => true, 'the mp_reply');

    const sends = await chatSends(mark);
    assert.equal(sends.length, 1, 'exactly one chat.send');
    assert.equal(sends[0].sessionKey, 'agent:main:dm-23456789');
    assert.equal(sends[0].message, record.content);
    assert.match(sends[0].idempotencyKey, /^wxmp_e2e_follower_23456789-\d+$/);

    assert.deepEqual(
      { mp_msg_id: answer.mp_msg_id, content: answer.content, error: answer.error },
      { mp_msg_id: record.mp_msg_id, content: `收到：${record.content}`, error: undefined },
    );
    assert.equal('error' in answer, false, 'no error key on a success');
    const kept = (await cloud.control('GET', 'mp-replies')).replies.filter((r) => r.mp_msg_id === record.mp_msg_id);
    assert.equal(kept.length, 1, 'exactly one mp_reply');
  });

  test('bots bound to another device are not relayed here', T, async () => {
    // The moved bot is still in this machine's list: only its binding keeps it from the agent.
    const listed = await app.invoke('read_tidaro_config', { key: 'bot_ids' });
    assert.ok(listed.ok && listed.value.bot_ids.includes(moved.bot_id), 'the moved bot is still listed here');
    const mark = await gatewayControl.mark();
    const since = await cloud.lastSeq();
    // One bot moved away after the app listed it, one never was on this machine.
    await cloud.control('POST', 'messages', {
      channel_id: channelId,
      sender_id: FRIEND,
      content: '@远舟 @汐汐助手 在吗？',
      mentioned_ids: [moved.bot_id, SEEDED_REMOTE_BOT],
    });
    // Its official account too.
    await cloud.control('POST', 'push', {
      user_id: DEMO_USER.id,
      frame: { type: 'mp_message', mp_msg_id: 'mp-e2e-remote', bot_id: moved.bot_id, agent_id: 'openclaw/main', channel_key: 'wxmp_remote_87654321', content: '远方的问题' },
    });
    // A later mention of the bot hosted here is handled after both.
    const later = '@潮汐 你在吗？';
    await mentionAndReply(later);

    assert.deepEqual(
      (await chatSends(mark)).map((s) => s.message.split('\n')[0]),
      [later],
      'only the bot hosted here reached the agent',
    );
    const syncs = await frames('sync_message', since);
    assert.ok(syncs.every((f) => f.sender_id === bot.bot_id), 'no reply as another bot');
    assert.deepEqual((await frames('mp_reply', since)).filter((f) => f.mp_msg_id === 'mp-e2e-remote'), []);
  });

  test('a busy spell that went quiet has the page collected, and the page and the relay go on', T, async () => {
    const collected = () => (stripAnsi(readLog(app.home)).match(/release_page_memory: collected/g) ?? []).length;
    const before = collected();
    const page = () => app.driver.executeScript('return { origin: performance.timeOrigin, mark: window.__spellMark ?? null }');
    await app.driver.executeScript("window.__spellMark = { kept: Array.from({ length: 100 }, (_, i) => 'row ' + i) }");
    const loaded = await page();

    // A spell of mentions (a native call or more each, the gateway's chat.send among them), more
    // than the page's busy count: the page asks for a collection once they have stopped for a few
    // seconds.
    const since = await cloud.lastSeq();
    const count = 250;
    for (let i = 0; i < count; i++)
      await cloud.control('POST', 'messages', { channel_id: channelId, sender_id: FRIEND, content: `@潮汐 第${i}条`, mentioned_ids: [bot.bot_id] });
    await waitFor(async () => (await frames('sync_message', since)).length >= count || null, { timeout: 120000, message: 'every reply of the spell' });
    await waitFor(() => collected() > before || null, { timeout: 60000, message: 'the page collected after the spell' });

    // The same page, its state untouched, and the relay answers as before.
    assert.deepEqual(await page(), loaded);
    await mentionAndReply('@潮汐 收集之后还在吗？');
  });

  test('after the gateway is killed the app restarts it, re-subscribes and relays again', T, async () => {
    const old = findGateway();
    assert.ok(old, 'the gateway serves the port');
    const since = await cloud.lastSeq();
    await signalGateway(old.pid, 'SIGTERM');

    // The app's bridge reconnects through connect_gateway, which starts a new gateway.
    const fresh = await waitForGateway({ not: old.pid, timeout: 90000 });
    await waitForConnectionState(app, 'Authenticated');
    // Presence: the bots went offline with the gateway and came back online with the new one.
    const offline = await waitFor(
      async () => (await cloud.log({ since, path: '/api/bot/offline' })).find((e) => e.status === 200),
      { timeout: 60000, message: '/api/bot/offline' },
    );
    const online = await waitFor(
      async () => (await cloud.log({ since, path: '/api/bot/sync' })).find((e) => e.status === 200 && e.seq > offline.seq),
      { timeout: 60000, message: '/api/bot/sync after the offline report' },
    );
    assert.equal(offline.body.machine_hash, hash);
    assert.equal(offline.body.uid, DEMO_USER.id);
    assert.deepEqual(online.body.bot_ids, [bot.bot_id]);

    // The next mention is relayed through the new gateway, whose session is subscribed anew.
    const content = '@潮汐 网关重启后还在吗？';
    const { mark, reply } = await mentionAndReply(content);
    assert.equal((await gatewayControl.state()).pid, fresh.pid);
    const key = `agent:main:channel-${channelId}`;
    const received = await gatewayControl.received({ since: mark });
    const subscribeAt = received.findIndex((f) => f.method === 'sessions.messages.subscribe' && f.params.key === key);
    const sendAt = received.findIndex((f) => f.method === 'chat.send');
    assert.ok(subscribeAt >= 0 && subscribeAt < sendAt, 'subscribed on the new gateway before the chat');
    assert.equal((await chatSends(mark)).length, 1);
    assert.equal(reply.content, `收到：${content}\n\n${metadata(FRIEND, [bot.bot_id], channelId)}`);
  });
});
