import { beforeEach, describe, expect, it, vi } from 'vitest';
import { resetAppStore, useAppStore, type IncomingMessage } from '../../store';
import { createMessageSync, PAGE_SIZE } from './messageSync';

const msg = (n: number, channel = 'ch1'): IncomingMessage => ({
  id: `${channel}-${n}`,
  senderId: 'u1',
  senderName: 'A',
  content: `m${n}`,
  timestamp: Date.UTC(2026, 2, 7, 1, 0, 0) + n * 60_000,
});
const range = (from: number, count: number) => Array.from({ length: count }, (_, i) => msg(from + i));

function setup() {
  const syncMessages = vi.fn();
  const sync = createMessageSync({ syncMessages }, useAppStore);
  return { sync, syncMessages };
}

const flags = () => {
  const { syncHasMoreOld, syncLoadingMore } = useAppStore.getState();
  return { syncHasMoreOld, syncLoadingMore };
};

beforeEach(() => {
  resetAppStore();
  useAppStore.setState({ currentChannelId: 'ch1' });
});

describe('the newest page', () => {
  it('asks for 30 and says older history exists only when 30 came', async () => {
    const { sync, syncMessages } = setup();
    syncMessages.mockResolvedValueOnce({ messages: range(70, 30) });
    await sync.loadLatestMessages('ch1');
    expect(syncMessages).toHaveBeenCalledWith({ channel_id: 'ch1', limit: PAGE_SIZE });
    expect(useAppStore.getState().serverMessages.ch1).toHaveLength(30);
    expect(flags().syncHasMoreOld).toBe(true);

    syncMessages.mockResolvedValueOnce({ messages: range(0, 29) });
    useAppStore.setState({ currentChannelId: 'ch2' });
    await sync.loadLatestMessages('ch2');
    expect(flags().syncHasMoreOld).toBe(false);
  });

  it('a failure changes nothing', async () => {
    const { sync, syncMessages } = setup();
    useAppStore.setState({ syncHasMoreOld: true });
    syncMessages.mockRejectedValueOnce(new Error('offline'));
    await sync.loadLatestMessages('ch1');
    expect(flags().syncHasMoreOld).toBe(true);
  });
});

describe('older pages', () => {
  it('asks before the oldest message held, as an ISO time, 30 at a time', async () => {
    const { sync, syncMessages } = setup();
    useAppStore.getState().batchAddServerMessages('ch1', [msg(50), msg(45), msg(60)]);
    syncMessages.mockResolvedValueOnce({ messages: range(15, 30) });
    await sync.loadOlderMessages('ch1');
    expect(syncMessages).toHaveBeenCalledWith({ channel_id: 'ch1', before: '2026-03-07T01:45:00.000Z', limit: 30 });
    expect(flags()).toEqual({ syncHasMoreOld: true, syncLoadingMore: false });
  });

  it('stops at a page of 29 new messages, and at 30 that repeat one held', async () => {
    const { sync, syncMessages } = setup();
    useAppStore.getState().batchAddServerMessages('ch1', [msg(100)]);
    syncMessages.mockResolvedValueOnce({ messages: range(71, 29) });
    await sync.loadOlderMessages('ch1');
    expect(flags().syncHasMoreOld).toBe(false);

    useAppStore.setState({ syncHasMoreOld: true });
    syncMessages.mockResolvedValueOnce({ messages: [...range(42, 29), msg(71)] });
    await sync.loadOlderMessages('ch1');
    expect(useAppStore.getState().serverMessages.ch1).toHaveLength(1 + 29 + 29);
    expect(flags().syncHasMoreOld).toBe(false);

    useAppStore.setState({ syncHasMoreOld: true });
    syncMessages.mockResolvedValueOnce({ messages: [] });
    await sync.loadOlderMessages('ch1');
    expect(flags().syncHasMoreOld).toBe(false);
  });

  it('asks once while a page is loading; a failure keeps what is held and clears the loading flag', async () => {
    const { sync, syncMessages } = setup();
    useAppStore.getState().batchAddServerMessages('ch1', [msg(100)]);
    useAppStore.setState({ syncHasMoreOld: true });
    let fail!: (e: Error) => void;
    syncMessages.mockReturnValueOnce(new Promise((_, reject) => (fail = reject)));
    const first = sync.loadOlderMessages('ch1');
    await sync.loadOlderMessages('ch1');
    expect(syncMessages).toHaveBeenCalledTimes(1);
    expect(flags().syncLoadingMore).toBe(true);
    fail(new Error('offline'));
    await first;
    expect(flags()).toEqual({ syncHasMoreOld: true, syncLoadingMore: false });
    expect(useAppStore.getState().serverMessages.ch1).toHaveLength(1);
  });

  it('with nothing held clears the flags without asking', async () => {
    const { sync, syncMessages } = setup();
    useAppStore.setState({ syncHasMoreOld: true });
    await sync.loadOlderMessages('ch1');
    expect(syncMessages).not.toHaveBeenCalled();
    expect(flags()).toEqual({ syncHasMoreOld: false, syncLoadingMore: false });
  });
});

describe('a page for a conversation the user has left', () => {
  it('adds its messages but leaves the flags to the conversation now open', async () => {
    const { sync, syncMessages } = setup();
    useAppStore.getState().batchAddServerMessages('ch1', [msg(100)]);
    let answer!: (v: { messages: IncomingMessage[] }) => void;
    syncMessages.mockReturnValueOnce(new Promise((r) => (answer = r)));
    const older = sync.loadOlderMessages('ch1');

    useAppStore.setState({ currentChannelId: 'ch2' });
    sync.conversationChanged();
    expect(flags()).toEqual({ syncHasMoreOld: false, syncLoadingMore: false });
    // The new conversation may page at once, and keeps its own loading flag.
    useAppStore.getState().batchAddServerMessages('ch2', [msg(5, 'ch2')]);
    let second!: (v: { messages: IncomingMessage[] }) => void;
    syncMessages.mockReturnValueOnce(new Promise((r) => (second = r)));
    const olderOfCh2 = sync.loadOlderMessages('ch2');
    expect(syncMessages).toHaveBeenCalledTimes(2);

    answer({ messages: range(40, 30) });
    await older;
    expect(useAppStore.getState().serverMessages.ch1).toHaveLength(31);
    expect(flags()).toEqual({ syncHasMoreOld: false, syncLoadingMore: true });
    second({ messages: [] });
    await olderOfCh2;
    expect(flags().syncLoadingMore).toBe(false);
  });
});
