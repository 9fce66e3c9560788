import { flushStore, resetAppStore, useAppStore } from './appStore';
import { channelKey, messageIndexKey } from './partStorage';
import { NOT_PERSISTED, STORE_KEY } from './persistence';
import type { AppNotification, StoredMessage } from './types';

/** The persisted record as a page load reads it back: the fields, with the message lists put in. */
function stored(): { state: Record<string, unknown>; version: number } {
  const record = JSON.parse(localStorage.getItem(STORE_KEY) ?? 'null');
  const index: string[] | null = JSON.parse(localStorage.getItem(messageIndexKey(STORE_KEY)) ?? 'null');
  if (record && index) {
    record.state.messages = Object.fromEntries(
      index.map((id) => [id, JSON.parse(localStorage.getItem(channelKey(STORE_KEY, id)) ?? 'null')]),
    );
  }
  return record;
}

/** The changes made so far, written (as the end of the task or the next write slot would). */
const written = async () => {
  await Promise.resolve();
  flushStore();
};

const writesTo = (spy: { mock: { calls: unknown[][] } }, key: string) => spy.mock.calls.filter(([k]) => k === key).length;

const msg = (id: string): StoredMessage => ({
  id,
  senderId: 'u1',
  senderName: 'U',
  content: id,
  timestamp: 1,
});

const notification = (id: number): AppNotification => ({
  id,
  type: 'system',
  data: { message: `n${id}` },
  isRead: false,
  createdAt: id,
});

/** Loads a fresh copy of the store module, as a page load would. */
async function reloadStore() {
  vi.resetModules();
  return (await import('./appStore')).useAppStore;
}

describe('persisted store', () => {
  beforeEach(async () => {
    resetAppStore();
    await written();
  });

  it('writes only when a persisted field changed', async () => {
    useAppStore.getState().setDraft('ch-1', 'first');
    await written();
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    try {
      // Work state of the relay is never saved: changing it writes nothing.
      useAppStore.getState().addChannelEventFeedback('ch-1');
      useAppStore.getState().addChannelEventFeedback('ch-1');
      await written();
      expect(setItem).not.toHaveBeenCalled();
      useAppStore.getState().setDraft('ch-1', 'second');
      await written();
      expect(writesTo(setItem, STORE_KEY)).toBe(1);
      expect((stored().state.drafts as Record<string, string>)['ch-1']).toBe('second');
    } finally {
      setItem.mockRestore();
    }
  });

  it('writes the changes of one task once, and only the parts that changed', async () => {
    const { setMessages } = useAppStore.getState();
    setMessages('a', [msg('a1')]);
    setMessages('b', [msg('b1')]);
    await written();
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    try {
      // A relayed message: its text added to one channel, then the bot's session noted, in one task.
      useAppStore.getState().addServerMessage('b', { ...msg('b2'), content: 'b2 text' });
      useAppStore.getState().setBotSession('bot-1', 'session-1');
      useAppStore.getState().setBotRun('bot-1', 'run-1');
      await written();
      expect(writesTo(setItem, STORE_KEY)).toBe(1);
      expect(writesTo(setItem, channelKey(STORE_KEY, 'b'))).toBe(1);
      expect(writesTo(setItem, channelKey(STORE_KEY, 'a'))).toBe(0);
      expect(writesTo(setItem, messageIndexKey(STORE_KEY))).toBe(0);
      expect(JSON.parse(localStorage.getItem(STORE_KEY)!).state).not.toHaveProperty('messages');
      const { state } = stored();
      expect((state.messages as Record<string, StoredMessage[]>).b.map((m) => m.id)).toEqual(['b1', 'b2']);
      expect(state.botSessionMap).toEqual({ 'bot-1': 'session-1' });
    } finally {
      setItem.mockRestore();
    }
  });

  it('writes {state, version: 0} with the persisted fields only', async () => {
    useAppStore.getState().setServerAuth('tok', { id: 'u1', username: 'alice' });
    useAppStore.getState().setDraft('ch-1', 'half a thought');
    await written();
    const { state, version } = stored();
    expect(version).toBe(0);
    expect(state.drafts).toEqual({ 'ch-1': 'half a thought' });
    for (const key of NOT_PERSISTED) expect(state).not.toHaveProperty(key);
    for (const key of ['currentServerId', 'memberSidebarOpen', 'totalExp', 'botSessionMap', 'syncLoadingMore']) {
      expect(state).toHaveProperty(key);
    }
    expect(Object.values(state).some((v) => typeof v === 'function')).toBe(false);
  });

  it.each([
    ['non-numeric ids keep the 10 most recently added', (i: number) => `chan-${i}`, (i: number) => i >= 1],
    ['numeric ids keep the 10 numerically largest', (i: number) => String(100 - i), (i: number) => i <= 9],
  ])('%s', async (_name, idOf, kept) => {
    const { setMessages } = useAppStore.getState();
    useAppStore.setState({ messages: {} });
    for (let i = 0; i < 11; i++) {
      setMessages(idOf(i), [msg(`m${i}`)]);
      await written();
    }
    // A channel dropped from the kept ten loses its own key as well.
    const keys = Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i)!);
    expect(keys.filter((k) => k.startsWith(`${messageIndexKey(STORE_KEY)}:`))).toHaveLength(10);
    const persisted = stored().state.messages as Record<string, StoredMessage[]>;
    const expected = Array.from({ length: 11 }, (_, i) => i).filter(kept).map(idOf);
    expect(Object.keys(persisted).sort()).toEqual(expected.sort());
    expect(Object.keys(useAppStore.getState().messages)).toHaveLength(11);
  });

  it('keeps the last 200 messages of a channel and the first 50 notifications', async () => {
    const list = Array.from({ length: 250 }, (_, i) => msg(`m${i}`));
    useAppStore.getState().setMessages('ch', list);
    for (let i = 0; i < 60; i++) useAppStore.getState().addNotification(notification(i));
    await written();
    const { state } = stored();
    const kept = (state.messages as Record<string, StoredMessage[]>).ch;
    expect(kept.map((m) => m.id)).toEqual(list.slice(50).map((m) => m.id));
    const notes = state.notifications as AppNotification[];
    expect(notes.map((n) => n.id)).toEqual(Array.from({ length: 50 }, (_, i) => 59 - i));
    expect(useAppStore.getState().notifications).toHaveLength(60);
  });

  it('restores persisted fields over the defaults at load', async () => {
    localStorage.setItem(
      STORE_KEY,
      JSON.stringify({
        state: { currentChannelId: 'ch-9', totalExp: 123, drafts: { a: 'b' }, userStatus: 'busy' },
        version: 0,
      }),
    );
    const store = await reloadStore();
    const s = store.getState();
    expect(s).toMatchObject({ currentChannelId: 'ch-9', totalExp: 123, drafts: { a: 'b' }, userStatus: 'busy' });
    expect(s.currentServerId).toBe('server-1');
    expect(s.servers[0].id).toBe('server-1');
    expect(s.serverToken).toBeNull();
    expect(typeof s.addServerMessage).toBe('function');
  });

  it('restores the message lists kept under keys of their own, and those of an older record', async () => {
    localStorage.setItem(STORE_KEY, JSON.stringify({ state: { totalExp: 5 }, version: 0 }));
    localStorage.setItem(messageIndexKey(STORE_KEY), JSON.stringify(['x', 'y']));
    localStorage.setItem(channelKey(STORE_KEY, 'x'), JSON.stringify([msg('x1')]));
    localStorage.setItem(channelKey(STORE_KEY, 'y'), '{broken');
    let s = (await reloadStore()).getState();
    expect(s.totalExp).toBe(5);
    expect(Object.keys(s.messages)).toEqual(['x']);
    expect(s.messages.x.map((m) => m.id)).toEqual(['x1']);

    // Written by an older build: the lists inside the record itself.
    localStorage.clear();
    localStorage.setItem(STORE_KEY, JSON.stringify({ state: { messages: { old: [msg('o1')] } }, version: 0 }));
    s = (await reloadStore()).getState();
    expect(s.messages.old.map((m) => m.id)).toEqual(['o1']);
  });

  it('starts connection and paging flags at their defaults after a restart', async () => {
    localStorage.setItem(
      STORE_KEY,
      JSON.stringify({
        state: { connected: true, connecting: true, syncLoadingMore: true, syncHasMoreOld: true },
        version: 0,
      }),
    );
    const s = (await reloadStore()).getState();
    expect(s).toMatchObject({ connected: false, connecting: false, syncLoadingMore: false, syncHasMoreOld: true });
  });

  it.each([
    ['missing', null],
    ['not JSON', '{broken'],
    ['not an object', JSON.stringify({ state: 'x', version: 0 })],
  ])('keeps the defaults when the stored text is %s', async (_name, text) => {
    if (text !== null) localStorage.setItem(STORE_KEY, text);
    const s = (await reloadStore()).getState();
    expect(s.currentServerId).toBe('server-1');
    expect(s.memberSidebarOpen).toBe(true);
    expect(s.messages['ch-2'].map((m) => m.id)).toEqual(['msg-1', 'msg-2', 'msg-3']);
  });

  it('keeps working in memory when the storage is full, and writes again later', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementationOnce(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    useAppStore.getState().setTotalExp(7);
    expect(useAppStore.getState().totalExp).toBe(7);
    await written();
    expect(warn).toHaveBeenCalled();
    // The refused part is written with the next change, even one of another field.
    useAppStore.getState().setDraft('ch-1', 'x');
    await written();
    expect(stored().state.totalExp).toBe(7);
    useAppStore.getState().setTotalExp(8);
    await written();
    expect(stored().state.totalExp).toBe(8);
    setItem.mockRestore();
    warn.mockRestore();
  });
});
