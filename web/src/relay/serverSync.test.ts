import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseContinueTrailer } from './continueTrailer';
import { RecentIds } from './recentIds';
import { ServerSync } from './serverSync';
import { FakeSocket, openFakeSocket, quietConsole } from './testing';
import { parseMentionedIds, parseMentions, socketUrlFor } from './wireMessages';

const USER = { id: 'u00001', username: 'me' };
const BOT = '100000001';

let sync: ServerSync;
let sentIds: RecentIds;
let onMessage: ReturnType<typeof vi.fn<(data: unknown) => Promise<void>>>;
let onOpen: ReturnType<typeof vi.fn<(userId: string) => void>>;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_700_000_000_000);
  quietConsole();
  FakeSocket.instances = [];
  onMessage = vi.fn<(data: unknown) => Promise<void>>(async () => {});
  onOpen = vi.fn<(userId: string) => void>();
  sentIds = new RecentIds(() => Date.now());
  sync = new ServerSync({
    url: 'ws://127.0.0.1:18800/ws',
    createSocket: (url) => new FakeSocket(url),
    now: () => Date.now(),
    sentIds,
    onMessage,
    onOpen,
  });
});

afterEach(() => {
  sync.dispose();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const openSocket = (user = USER.id, hash = 'hash-1') => openFakeSocket(sync, user, hash);

describe('pure helpers', () => {
  it.each([
    ['http://127.0.0.1:18800', 'ws://127.0.0.1:18800/ws'],
    ['https://cloud.example.com', 'wss://cloud.example.com/ws'],
  ])('socket URL of %s', (base, url) => expect(socketUrlFor(base)).toBe(url));

  it.each([
    ['text with the trailer line', 'done\n{"msg_continue":"true"}', 'done', true],
    ['trailing blanks before the trailer', 'done  \n\n{"msg_continue":"true"}', 'done', true],
    ['windows line ends', 'a\r\n\r\n{"msg_continue":"true"}', 'a', true],
    ['trailer alone', '{"msg_continue":"true"}', '{"msg_continue":"true"}', false],
    ['trailer not last', 'a\n{"msg_continue":"true"}\nb', 'a\n{"msg_continue":"true"}\nb', false],
    ['plain text', 'hi', 'hi', false],
  ])('continue trailer: %s', (_n, text, clean, has) => {
    expect(parseContinueTrailer(text)).toEqual({ cleanContent: clean, hasContinue: has });
  });

  it.each([
    [['a', 'b'], ['a', 'b']],
    ['["x"]', ['x']],
    ['{"a":1}', []],
    ['nope', []],
    [42, []],
  ])('mentioned ids of %j', (value, ids) => expect(parseMentionedIds(value)).toEqual(ids));

  it.each([
    ['[{"user_id":"u1","name":"A","offset":0,"length":2}]', [{ userId: 'u1', name: 'A', offset: 0, length: 2 }]],
    ['not json', []],
    [null, []],
  ])('mentions of %j', (value, spans) => expect(parseMentions(value)).toEqual(spans));
});

describe('send path', () => {
  it('drops the same channel, sender and content within 10 s, not after', async () => {
    const s = openSocket();
    s.sent = [];
    const msg = { type: 'sync_message', channel_id: 'c1', sender_id: BOT, content: 'same' };
    sync.send({ ...msg, message_id: 'a' });
    vi.advanceTimersByTime(5_000);
    sync.send({ ...msg, message_id: 'b' });
    vi.advanceTimersByTime(6_000);
    sync.send({ ...msg, message_id: 'c' });
    expect(s.sent.map((m) => (m as { message_id: string }).message_id)).toEqual(['a', 'c']);
  });

  it('queues while closed and sends the queue in order right after the register of the next open', () => {
    sync.send({ type: 'sync_message', message_id: 'q1', channel_id: 'c1', sender_id: BOT, content: 'one' });
    sync.send({ type: 'mp_reply', mp_msg_id: 'mp1', content: 'two' });
    sync.connect(USER.id, 'hash-1');
    const s = FakeSocket.last();
    expect(s.url).toBe('ws://127.0.0.1:18800/ws');
    s.open();
    expect(s.sent).toEqual([
      { type: 'register', user_id: USER.id, machine_hash: 'hash-1' },
      { type: 'sync_message', message_id: 'q1', channel_id: 'c1', sender_id: BOT, content: 'one' },
      { type: 'mp_reply', mp_msg_id: 'mp1', content: 'two' },
    ]);
    expect(onOpen).toHaveBeenCalledWith(USER.id);
    expect(sync.pendingMessages()).toEqual([]);
  });

  it('pings every 30 s and reconnects 3 s after a close with the same user', () => {
    const s = openSocket();
    vi.advanceTimersByTime(30_000);
    expect(s.sent.at(-1)).toEqual({ type: 'ping' });
    s.drop();
    expect(sync.isConnected()).toBe(false);
    vi.advanceTimersByTime(3_000);
    const again = FakeSocket.last();
    expect(again).not.toBe(s);
    again.open();
    expect(again.sent[0]).toEqual({ type: 'register', user_id: USER.id, machine_hash: 'hash-1' });
  });

  it('a ping left unanswered until the next one ends the connection and reconnects; answered ones keep it', () => {
    const s = openSocket();
    const changes: boolean[] = [];
    sync.onConnectedChange((on) => changes.push(on));
    for (let i = 0; i < 3; i++) {
      vi.advanceTimersByTime(30_000);
      expect(s.sent.at(-1)).toEqual({ type: 'ping' });
      s.receive({ type: 'ack', ack: 'ping' });
    }
    expect(sync.isConnected()).toBe(true);
    vi.advanceTimersByTime(30_000); // a ping nobody answers
    expect(sync.isConnected()).toBe(true);
    vi.advanceTimersByTime(30_000);
    expect(sync.isConnected()).toBe(false);
    expect(changes).toEqual([false]);
    expect(s.closed).toBe(true);
    vi.advanceTimersByTime(3_000);
    const again = FakeSocket.last();
    expect(again).not.toBe(s);
    again.open();
    expect(sync.isConnected()).toBe(true);
    expect(again.sent[0]).toEqual({ type: 'register', user_id: USER.id, machine_hash: 'hash-1' });
  });

  it('any message counts as an answer to the ping', () => {
    const s = openSocket();
    vi.advanceTimersByTime(30_000);
    s.receive({ type: 'new_dm', dm_id: 'd99' });
    vi.advanceTimersByTime(30_000);
    expect(sync.isConnected()).toBe(true);
    expect(s.sent.filter((m) => (m as { type: string }).type === 'ping')).toHaveLength(2);
  });

  it('a second connect while connecting or open creates no socket', () => {
    sync.connect(USER.id, 'h');
    sync.connect(USER.id, 'h');
    FakeSocket.last().open();
    sync.connect(USER.id, 'h');
    expect(FakeSocket.instances).toHaveLength(1);
  });

  it('another user gets a new socket and the old user queue is dropped', () => {
    const s = openSocket();
    s.drop(); // closed: the next messages queue
    sync.send({ type: 'sync_message', message_id: 'old', channel_id: 'c1', sender_id: USER.id, content: 'x' });
    sync.connect('u00009', 'hash-1');
    const fresh = FakeSocket.last();
    fresh.open();
    expect(fresh.sent).toEqual([{ type: 'register', user_id: 'u00009', machine_hash: 'hash-1' }]);
    vi.advanceTimersByTime(3_000);
    expect(FakeSocket.instances).toHaveLength(2);
  });

  it('logout closes the socket, drops the queue and stops reconnecting', () => {
    const s = openSocket();
    sync.disconnect();
    expect(s.closed).toBe(true);
    sync.send({ type: 'mp_reply', mp_msg_id: 'x', content: 'late' });
    vi.advanceTimersByTime(10_000);
    expect(FakeSocket.instances).toHaveLength(1);
    expect(sync.currentUserId()).toBeNull();
  });

  it('ignores callbacks of a replaced socket', () => {
    sync.connect(USER.id, 'h');
    const old = FakeSocket.last();
    const onopen = old.onopen!;
    sync.disconnect();
    sync.connect(USER.id, 'h');
    onopen({});
    expect(sync.isConnected()).toBe(false);
  });
});

describe('the socket apart from what messages mean', () => {
  it('hands each parsed message to the dispatch, in order, and skips what is not JSON', () => {
    const s = openSocket();
    s.receive({ type: 'ack' });
    s.onmessage?.({ data: 'not json' });
    s.receive({ type: 'new_dm', dm_id: 'd99' });
    expect(onMessage.mock.calls).toEqual([[{ type: 'ack' }], [{ type: 'new_dm', dm_id: 'd99' }]]);
  });

  it('records every sent message id for 30 s', () => {
    openSocket();
    sync.send({ type: 'sync_message', message_id: 'm7', channel_id: 'c1', sender_id: BOT, content: 'x' });
    expect(sentIds.isRecent('m7')).toBe(true);
    vi.advanceTimersByTime(30_000);
    expect(sentIds.isRecent('m7')).toBe(false);
  });
});
