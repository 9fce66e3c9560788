import { resetAppStore, useAppStore } from './appStore';
import { setCachedLocalBotIds } from './localBotIds';
import { MAX_LIVE_MESSAGES_PER_CHANNEL, appendBounded } from './messageLists';
import type { IncomingMessage } from './types';

const NOW = new Date('2025-03-01T08:00:00Z').getTime();
const CH = 'chan-95-1';

const message = (over: Partial<IncomingMessage> = {}): IncomingMessage => ({
  id: 'm1',
  senderId: 'u1',
  senderName: 'Alice',
  content: 'hello',
  timestamp: Date.now(),
  ...over,
});

const server = () => useAppStore.getState().serverMessages[CH] ?? [];
const older = () => useAppStore.getState().messages[CH] ?? [];

describe('addServerMessage', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
    vi.spyOn(console, 'log').mockImplementation(() => {});
    setCachedLocalBotIds([]);
    resetAppStore();
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('appends a new message to both lists with defaults filled in', () => {
    useAppStore.getState().addServerMessage(CH, message());
    expect(server()).toEqual([expect.objectContaining({ id: 'm1', senderType: 'user', status: 'confirmed', mentionedIds: [] })]);
    expect(older().map((m) => m.id)).toEqual(['m1']);
  });

  it('replaces a message that arrives twice with the same id, keeping the second status', () => {
    const { addServerMessage } = useAppStore.getState();
    addServerMessage(CH, message({ status: 'pending' }));
    addServerMessage(CH, message({ status: 'failed', content: 'hello again' }));
    expect(server()).toEqual([expect.objectContaining({ id: 'm1', status: 'failed', content: 'hello again' })]);
    expect(older()).toEqual([expect.objectContaining({ id: 'm1', status: 'failed' })]);
  });

  it.each([
    ['29.999 s later', 29_999, [['temp-1', 'confirmed']]],
    ['29.999 s earlier', -29_999, [['temp-1', 'confirmed']]],
    ['30 s later', 30_000, [['temp-1', 'pending'], ['echo', 'confirmed']]],
    ['31 s earlier', -31_000, [['temp-1', 'pending'], ['echo', 'confirmed']]],
  ])('an echo with the same text and sender %s', (_when, offset, expected) => {
    const { addServerMessage } = useAppStore.getState();
    addServerMessage(CH, message({ id: 'temp-1', status: 'pending' }));
    vi.advanceTimersByTime(Math.max(offset, 0));
    addServerMessage(CH, message({ id: 'echo', timestamp: NOW + offset }));
    expect(server().map((m) => [m.id, m.status])).toEqual(expected);
    expect(older().map((m) => [m.id, m.status])).toEqual(expected);
  });

  it.each([
    ['another sender', { senderId: 'u2' }],
    ['other text', { content: 'bye' }],
  ])('keeps a message from %s within the window', (_name, over) => {
    const { addServerMessage } = useAppStore.getState();
    addServerMessage(CH, message({ id: 'a', status: 'pending' }));
    addServerMessage(CH, message({ id: 'b', ...over }));
    expect(server().map((m) => [m.id, m.status])).toEqual([
      ['a', 'pending'],
      ['b', 'confirmed'],
    ]);
  });

  it('marks a sender hosted on this machine as a bot even when the message says user', () => {
    setCachedLocalBotIds(['123456789']);
    useAppStore.getState().addServerMessage(CH, message({ senderId: '123456789', senderType: 'user' }));
    expect(server()[0].senderType).toBe('bot');
  });

  it('keeps the given sender type for other senders', () => {
    useAppStore.getState().addServerMessage(CH, message({ senderType: 'bot' }));
    expect(server()[0].senderType).toBe('bot');
  });
});

describe('batchAddServerMessages', () => {
  beforeEach(() => {
    setCachedLocalBotIds(['987654321']);
    resetAppStore();
  });

  it('appends only unseen ids to serverMessages and leaves messages alone', () => {
    const { batchAddServerMessages } = useAppStore.getState();
    batchAddServerMessages(CH, [message({ id: 'a' })]);
    batchAddServerMessages(CH, [message({ id: 'a' }), message({ id: 'b', senderId: '987654321' }), message({ id: 'b' })]);
    expect(server().map((m) => [m.id, m.senderType, m.status])).toEqual([
      ['a', 'user', 'confirmed'],
      ['b', 'bot', 'confirmed'],
    ]);
    expect(older()).toEqual([]);
  });

  it('changes nothing when no message is new', () => {
    const { batchAddServerMessages } = useAppStore.getState();
    batchAddServerMessages(CH, [message({ id: 'a' })]);
    const before = useAppStore.getState();
    batchAddServerMessages(CH, [message({ id: 'a' })]);
    expect(useAppStore.getState()).toBe(before);
  });
});

describe('message updates', () => {
  beforeEach(() => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    setCachedLocalBotIds([]);
    resetAppStore();
    useAppStore.getState().addServerMessage(CH, message({ id: 'temp', status: 'pending' }));
  });
  afterEach(() => vi.restoreAllMocks());

  it('sets status and error in both lists', () => {
    useAppStore.getState().updateServerMessageStatus(CH, 'temp', 'failed', 'HTTP 500');
    expect(server()[0]).toMatchObject({ status: 'failed', error: 'HTTP 500' });
    expect(older()[0]).toMatchObject({ status: 'failed', error: 'HTTP 500' });
    expect(console.log).toHaveBeenCalledWith('[updateServerMessageStatus] ID:temp status:failed');
  });

  it('replaces a temporary id in both lists', () => {
    useAppStore.getState().updateServerMessageId(CH, 'temp', '42');
    expect(server()[0].id).toBe('42');
    expect(older()[0].id).toBe('42');
    expect(console.log).toHaveBeenCalledWith('[updateServerMessageId] Replacing temp ID:temp with server ID:42');
  });

  it.each([
    ['updateServerMessageStatus', () => useAppStore.getState().updateServerMessageStatus('nowhere', 'temp', 'failed')],
    ['updateServerMessageId', () => useAppStore.getState().updateServerMessageId('nowhere', 'temp', 'x')],
  ])('%s changes nothing for a channel without server messages', (_name, act) => {
    const before = useAppStore.getState();
    act();
    expect(useAppStore.getState()).toBe(before);
  });

  it('merges a patch and removes a message', () => {
    const { updateServerMessage, removeServerMessage } = useAppStore.getState();
    updateServerMessage(CH, 'temp', { isPinned: true });
    expect(server()[0]).toMatchObject({ id: 'temp', isPinned: true, content: 'hello' });
    removeServerMessage(CH, 'temp');
    expect(server()).toEqual([]);
  });
});

describe('older message lists', () => {
  beforeEach(() => resetAppStore());

  it('addMessage skips a known id, forceAddMessage does not', () => {
    const { addMessage, forceAddMessage } = useAppStore.getState();
    addMessage(CH, message({ id: 'x' }));
    addMessage(CH, message({ id: 'x' }));
    expect(older()).toHaveLength(1);
    forceAddMessage(CH, message({ id: 'x' }));
    expect(older()).toHaveLength(2);
  });
});

describe('bounded live lists', () => {
  const MAX = MAX_LIVE_MESSAGES_PER_CHANNEL;
  const ids = (n: number, from = 0) => Array.from({ length: n }, (_, i) => `m${from + i}`);

  beforeEach(() => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    setCachedLocalBotIds([]);
    resetAppStore();
  });
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['empty list, fewer than the bound', 0, 3, ids(3, 0)],
    ['filling exactly to the bound', MAX - 2, 2, ids(MAX, 0)],
    ['one over drops the oldest', MAX, 1, ids(MAX, 1)],
    ['a batch larger than the bound keeps its newest', 5, MAX + 7, ids(MAX, 12)],
  ])('appendBounded: %s', (_, have, add, expected) => {
    const all = ids(have + add);
    expect(appendBounded(all.slice(0, have), all.slice(have))).toEqual(expected);
  });

  it('a long relay keeps the newest messages of the channel in both lists, and still knows them by id', () => {
    const { addServerMessage } = useAppStore.getState();
    const n = MAX + 25;
    // Distinct contents and timestamps: no duplicate by content.
    for (let i = 0; i < n; i++) addServerMessage(CH, message({ id: `m${i}`, content: `c${i}`, timestamp: NOW + i * 60_000 }));
    expect(server().map((m) => m.id)).toEqual(ids(MAX, 25));
    expect(older().map((m) => m.id)).toEqual(ids(MAX, 25));

    const last = `m${n - 1}`;
    addServerMessage(CH, message({ id: last, content: 'edited', timestamp: NOW }));
    expect(server()).toHaveLength(MAX);
    expect(server().at(-1)).toMatchObject({ id: last, content: 'edited' });
  });

  it('batchAddServerMessages keeps the newest of a long history', () => {
    useAppStore.getState().batchAddServerMessages(CH, ids(MAX + 10).map((id) => message({ id })));
    expect(server().map((m) => m.id)).toEqual(ids(MAX, 10));
  });

  it('paging back at the bound keeps the page just loaded and gives up the newest; new messages give up the oldest', () => {
    const { batchAddServerMessages } = useAppStore.getState();
    const at = (i: number) => message({ id: `m${i}`, content: `c${i}`, timestamp: NOW + i * 60_000 });
    const page = (from: number, n: number) => Array.from({ length: n }, (_, k) => at(from + k));
    // The newest 50 first (m1000..m1049), then pages of 30 back (m970..m999, …, m550..m579): 500 in all.
    batchAddServerMessages(CH, page(1000, 50));
    for (let from = 970; from >= 1050 - MAX; from -= 30) batchAddServerMessages(CH, page(from, 30));
    expect(server()).toHaveLength(MAX);
    const oldest = Math.min(...server().map((m) => m.timestamp));

    // One more page back (m520..m549): every message of it stays, the 30 newest go.
    const older = page(1050 - MAX - 30, 30);
    batchAddServerMessages(CH, older);
    const held = new Set(server().map((m) => m.id));
    expect(server()).toHaveLength(MAX);
    for (const m of older) expect(held.has(m.id)).toBe(true);
    expect(Math.min(...server().map((m) => m.timestamp))).toBeLessThan(oldest);
    for (let i = 1020; i < 1050; i++) expect(held.has(`m${i}`)).toBe(false);
    // The window is one stretch of time: no hole in the middle.
    const times = server().map((m) => m.timestamp).sort((a, b) => a - b);
    expect((times.at(-1)! - times[0]) / 60_000).toBe(MAX - 1);

    // A newer batch (the latest page again) gives up the oldest instead.
    batchAddServerMessages(CH, page(1020, 30));
    const now = new Set(server().map((m) => m.id));
    for (let i = 1020; i < 1050; i++) expect(now.has(`m${i}`)).toBe(true);
    expect(now.has(older[0].id)).toBe(false);
  });
});
