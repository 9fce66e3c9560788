import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetAppStore, useAppStore } from '../store';
import type { ServerDispatch } from './serverDispatch';
import type { ServerSync } from './serverSync';
import { FakeSocket, flush, openFakeSocket, quietConsole } from './testing';
import { known } from './settled';
import { parseMentionedIds } from './wireMessages';
import { wireServerSync } from './wireServerSync';

const USER = { id: 'u00001', username: 'me' };
const BOT = '100000001';
const BOT2 = '100000002';

let sync: ServerSync;
let dispatch: ServerDispatch;
let localIds: string[];
let dm: { handleDMMessage: ReturnType<typeof vi.fn>; wasSentByRelay: ReturnType<typeof vi.fn> };
let group: { handleGroupMention: ReturnType<typeof vi.fn> };
let mp: { handleMpMessage: ReturnType<typeof vi.fn> };
let cloud: Record<string, ReturnType<typeof vi.fn>>;
let refresh: ReturnType<typeof vi.fn<(userId: string) => Promise<void>>>;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_700_000_000_000);
  quietConsole();
  resetAppStore();
  useAppStore.setState({ serverUser: USER, serverToken: 't' });
  FakeSocket.instances = [];
  localIds = [BOT, BOT2];
  dm = { handleDMMessage: vi.fn(async () => {}), wasSentByRelay: vi.fn(() => false) };
  group = { handleGroupMention: vi.fn(async () => {}) };
  mp = { handleMpMessage: vi.fn(async () => {}) };
  refresh = vi.fn<(userId: string) => Promise<void>>(async () => {});
  cloud = {
    updateReadStatus: vi.fn(async () => ({})),
    updateChannelReadStatus: vi.fn(async () => ({})),
    getChannelMembers: vi.fn(async () => [{ member_id: BOT }, { user_id: BOT2 }, { member_id: 'u00002' }]),
    getCommunitiesWithPermission: vi.fn(async () => []),
    getChannels: vi.fn(async () => []),
    getGroups: vi.fn(async () => []),
    getDMs: vi.fn(async () => []),
  };
  const wired = wireServerSync({
    url: 'ws://127.0.0.1:18800/ws',
    createSocket: (url) => new FakeSocket(url),
    store: useAppStore,
    cloud: cloud as never,
    localBots: { ids: () => localIds, has: (id: string) => localIds.includes(id), refresh },
    dm: () => dm as never,
    group: () => group as never,
    mp: () => mp as never,
    now: () => Date.now(),
  });
  sync = wired.sync;
  dispatch = wired.dispatch;
});

afterEach(() => {
  sync.dispose();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const openSocket = (user = USER.id, hash = 'hash-1') => openFakeSocket(sync, user, hash);

const chat = (over: Record<string, unknown> = {}) => ({
  type: 'message',
  message_id: 'm1',
  channel_id: 'c95x',
  sender_id: 'u00002',
  sender_name: 'Ann',
  content: 'hello',
  ...over,
});

describe('incoming chat messages', () => {
  it('stores a message without its continue trailer and keeps a local bot working', async () => {
    const s = openSocket();
    s.receive(chat({ sender_id: BOT, sender_type: 'bot', content: 'step 1\n{"msg_continue":"true"}' }));
    await flush();
    const stored = useAppStore.getState().serverMessages.c95x;
    expect(stored.map((m) => [m.content, m.senderType])).toEqual([['step 1', 'bot']]);
    expect(useAppStore.getState().botThinkingBots.c95x).toEqual([BOT]);
  });

  it.each([
    ['the app itself sent the id a moment ago', 'sent', 0, 0],
    ['the same id 31 s later is new again', 'sent', 31_000, 1],
  ])('%s', async (_n, id, wait, added) => {
    const s = openSocket();
    sync.send({ type: 'sync_message', message_id: id, channel_id: 'c1', sender_id: BOT, content: 'own' });
    vi.advanceTimersByTime(wait);
    s.receive(chat({ message_id: id, channel_id: '100000001991', content: 'echo' }));
    await flush();
    expect(useAppStore.getState().serverMessages['100000001991'] ?? []).toHaveLength(added);
    expect(dm.handleDMMessage).toHaveBeenCalledTimes(added);
  });

  it('a known pending copy is only confirmed', async () => {
    useAppStore.getState().addServerMessage('c1', {
      id: 'm1', senderId: USER.id, senderName: 'me', content: 'x', timestamp: Date.now(), status: 'pending',
    });
    openSocket().receive(chat({ channel_id: 'c1', sender_id: USER.id, content: 'x' }));
    await flush();
    expect(useAppStore.getState().serverMessages.c1.map((m) => m.status)).toEqual(['confirmed']);
  });

  it.each([
    ['a person in a bot DM is relayed', { channel_id: `${BOT}99a` }, 1],
    ['a local bot sender is not', { channel_id: `${BOT}99a`, sender_id: BOT2 }, 0],
    ['a sender of type bot is not', { channel_id: `${BOT}99a`, sender_type: 'bot' }, 0],
    ['a group channel is not', { channel_id: 'g95' }, 0],
    ['an unknown DM of no local bot is not', { channel_id: '99900000099' }, 0],
  ])('DM relay: %s', async (_n, over, times) => {
    openSocket().receive(chat(over));
    await flush();
    expect(dm.handleDMMessage).toHaveBeenCalledTimes(times);
    if (times) expect(dm.handleDMMessage).toHaveBeenCalledWith(`${BOT}99a`, 'hello', BOT, 'u00002');
  });

  it('a DM echo of the relay is not relayed to the DM bot again', async () => {
    dm.wasSentByRelay.mockReturnValue(true);
    openSocket().receive(chat({ channel_id: `${BOT}99a`, mentioned_ids: [BOT] }));
    await flush();
    expect(dm.handleDMMessage).not.toHaveBeenCalled();
  });

  it('a DM-relayed message is not also mention-relayed', async () => {
    openSocket().receive(chat({ channel_id: `${BOT}99a`, mentioned_ids: [BOT] }));
    await flush();
    expect(dm.handleDMMessage).toHaveBeenCalledTimes(1);
    expect(group.handleGroupMention).not.toHaveBeenCalled();
  });

  it.each([
    ['mentions of local bots, once each, with channel members', [BOT, 'u00003', BOT, BOT2], [BOT, BOT2]],
    ['a JSON text of ids', JSON.stringify([BOT2]), [BOT2]],
    ['only the sender itself', ['u00002'], null],
    ['no local bot', ['u00003'], null],
  ])('mention relay: %s', async (_n, mentioned, bots) => {
    openSocket().receive(chat({ mentioned_ids: mentioned }));
    await flush();
    if (bots === null) {
      expect(group.handleGroupMention).not.toHaveBeenCalled();
    } else {
      expect(group.handleGroupMention).toHaveBeenCalledWith(
        'm1', 'c95x', 'hello', bots, 'u00002', parseMentionedIds(mentioned), [BOT, BOT2, 'u00002'],
      );
    }
  });

  it.each([
    ['a local bot, rule off', { sender_id: BOT2 }, false, false],
    ['another bot, rule off', { sender_id: '100000009', sender_type: 'bot' }, false, false],
    ['a local bot, rule on', { sender_id: BOT2 }, true, true],
    ['a local bot, no rule', { sender_id: BOT2 }, undefined, true],
    ['a person, rule off', {}, false, true],
  ])("a bot's mention of a local bot: %s", async (_n, sender, allow, relayed) => {
    if (allow !== undefined) useAppStore.getState().setChannelBotRule('c95x', { allowBotAtMembers: allow });
    openSocket().receive(chat({ mentioned_ids: [BOT], ...sender }));
    await flush();
    expect(group.handleGroupMention).toHaveBeenCalledTimes(relayed ? 1 : 0);
  });

  it('with the members known, the relay starts before the store tells its subscribers of the message', async () => {
    const answer = Promise.resolve([{ member_id: BOT }]);
    known(answer);
    await flush();
    cloud.getChannelMembers.mockReturnValue(answer);
    const order: string[] = [];
    group.handleGroupMention.mockImplementation(async () => {
      order.push(`relay sees ${useAppStore.getState().serverMessages.c95x?.length ?? 0} stored`);
    });
    const s = openSocket();
    const unsubscribe = useAppStore.subscribe(() => order.push('subscribers told'));
    s.receive(chat({ mentioned_ids: [BOT] }));
    await flush();
    unsubscribe();
    expect(order).toEqual(['relay sees 1 stored', 'subscribers told']);
    expect(group.handleGroupMention.mock.calls[0][6]).toEqual([BOT]);
  });

  it('a failed member read still relays, with the members unknown', async () => {
    cloud.getChannelMembers.mockRejectedValue(new Error('down'));
    openSocket().receive(chat({ mentioned_ids: [BOT] }));
    await flush();
    expect(group.handleGroupMention.mock.calls[0][6]).toBeUndefined();
  });

  it('moves a group to the front with unread count and last message; the open one gets no unread', async () => {
    const entry = (id: string) => ({ id, friendId: id, friendName: id, unreadCount: 0, member_count: 3 });
    useAppStore.setState({ groupChannels: [entry('a95'), entry('b95')], currentChannelId: null });
    const s = openSocket();
    s.receive(chat({ channel_id: 'b95', content: 'news' }));
    await flush();
    expect(useAppStore.getState().groupChannels.map((g) => [g.id, g.unreadCount, g.lastMessage])).toEqual([
      ['b95', 1, 'news'],
      ['a95', 0, undefined],
    ]);
    useAppStore.setState({ currentChannelId: 'a95' });
    s.receive(chat({ message_id: 'm2', channel_id: 'a95', content: 'more' }));
    await flush();
    expect(useAppStore.getState().groupChannels[0]).toMatchObject({ id: 'a95', unreadCount: 0 });
  });

  it('marks an open DM read at most once a second', async () => {
    useAppStore.setState({
      dmChannels: [{ id: 'd99', friendId: 'u00002', friendName: 'Ann', unreadCount: 4, member_count: 2 }],
      currentChannelId: 'd99',
    });
    const s = openSocket();
    s.receive(chat({ channel_id: 'd99', message_id: 'a' }));
    s.receive(chat({ channel_id: 'd99', message_id: 'b', content: 'again' }));
    await flush();
    expect(cloud.updateReadStatus.mock.calls).toEqual([['d99', 'a']]);
    expect(useAppStore.getState().dmChannels[0].unreadCount).toBe(0);
  });
});

describe('direct messages and their bots', () => {
  const dmEntry = (id: string, friendId: string) => ({ id, friendId, friendName: 'x', unreadCount: 0, member_count: 2 });

  it.each([
    ['a known DM with a bot', [dmEntry('d99', BOT)], 'd99', true, BOT],
    ['a known DM with a person', [dmEntry('d99', 'u00002')], 'd99', true, null],
    ['an unknown DM beginning with a local bot id', [], `${BOT}99z`, true, BOT],
    ['an unknown DM beginning with another id', [], '30000000199z', true, null],
    ['an unknown group id', [], 'g95z', false, null],
  ])('%s', (_n, dms, id, isDm, bot) => {
    useAppStore.setState({ dmChannels: dms });
    expect([dispatch.chat.isDmChannel(id), dispatch.chat.dmBotIdOf(id)]).toEqual([isDm, bot]);
  });

  it('an unknown DM id is no DM while no local bot is known', () => {
    localIds = [];
    expect(dispatch.chat.isDmChannel(`${BOT}99z`)).toBe(false);
  });
});

describe('other incoming types', () => {
  it.each([
    ['new_dm for a known DM reloads nothing', { type: 'new_dm', dm_id: 'd99' }, 'getDMs', 0],
    ['new_dm for an unknown DM reloads', { type: 'new_dm', dm_id: 'x99' }, 'getDMs', 1],
    ['new_group for an unknown group reloads', { type: 'new_group', group_id: 'g95' }, 'getGroups', 1],
    ['bot_deleted reloads the DMs', { type: 'bot_deleted', bot_id: BOT, uid: USER.id }, 'getDMs', 1],
  ])('%s', async (_n, message, call, times) => {
    useAppStore.setState({ dmChannels: [{ id: 'd99', friendId: BOT, friendName: 'b', unreadCount: 0, member_count: 2 }] });
    openSocket().receive(message);
    await flush(10);
    expect(cloud[call]).toHaveBeenCalledTimes(times);
  });

  it.each(['new_bot', 'bot_updated', 'bot_deleted'])('%s refreshes the local bot list', async (type) => {
    const s = openSocket();
    refresh.mockClear();
    s.receive({ type, bot_id: BOT, uid: 'u00007' });
    await flush();
    expect(refresh).toHaveBeenCalledWith('u00007');
  });

  it('puts unknown groups first, then the known ones', async () => {
    const e = (id: string) => ({ id, friendId: id, friendName: id, unreadCount: 0, member_count: 3 });
    useAppStore.setState({ groupChannels: [e('a95')] });
    cloud.getGroups.mockResolvedValue([e('a95'), e('n95')]);
    openSocket().receive({ type: 'new_group', group_id: 'n95' });
    await flush(10);
    expect(useAppStore.getState().groupChannels.map((g) => g.id)).toEqual(['n95', 'a95']);
  });

  it('hands an official-account message with content to its handler', async () => {
    const s = openSocket();
    s.receive({ type: 'mp_message', mp_msg_id: 'mp1', bot_id: BOT, channel_key: 'k', content: 'hi' });
    s.receive({ type: 'mp_message', mp_msg_id: 'mp2', bot_id: BOT, channel_key: 'k', content: '' });
    await flush();
    expect(mp.handleMpMessage.mock.calls).toEqual([
      [{ mp_msg_id: 'mp1', bot_id: BOT, agent_id: '', channel_key: 'k', from_openid: '', msg_type: 'text', content: 'hi' }],
    ]);
  });

  it('pins, deletes and logs unknown types', async () => {
    useAppStore.getState().addServerMessage('c1', { id: 'm1', senderId: 'u', senderName: 'u', content: 'x', timestamp: 1 });
    const s = openSocket();
    s.receive({ type: 'message_pinned', message_id: 'm1', channel_id: 'c1' });
    await flush();
    expect(useAppStore.getState().serverMessages.c1[0].isPinned).toBe(true);
    s.receive({ type: 'message_deleted', message_id: 'm1', channel_id: 'c1' });
    s.receive({ type: 'what_is_this' });
    s.onmessage?.({ data: 'not json' });
    await flush();
    expect(useAppStore.getState().serverMessages.c1).toEqual([]);
    expect(console.log).toHaveBeenCalledWith('[ServerSync] Unknown message type:', 'what_is_this');
  });
});
