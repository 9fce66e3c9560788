import { batchUpdates, flushStore, resetAppStore, useAppStore } from './appStore';
import { STORE_KEY } from './persistence';

const store = () => useAppStore.getState();

describe('batched store updates', () => {
  let heard: number;
  let unsubscribe: () => void;
  beforeEach(() => {
    resetAppStore();
    heard = 0;
    unsubscribe = useAppStore.subscribe(() => heard++);
  });
  afterEach(() => unsubscribe());

  it('tells the subscribers once, after reads inside the batch saw every update', () => {
    const seen: unknown[] = [];
    batchUpdates(() => {
      store().setBotThinkingBots('c1', ['b1']);
      store().addChannelEventFeedback('c1');
      batchUpdates(() => store().setBotSession('b1', 'k1'));
      seen.push(store().channelEventFeedbacks.c1, store().botSessionMap.b1, heard);
    });
    expect(seen).toEqual([1, 'k1', 0]);
    expect(heard).toBe(1);
    expect(store()).toMatchObject({ botThinkingBots: { c1: ['b1'] }, channelEventFeedbacks: { c1: 1 }, botSessionMap: { b1: 'k1' } });
  });

  it('keeps the updates made before a failure inside the batch', () => {
    expect(() =>
      batchUpdates(() => {
        store().setBotSession('b1', 'k1');
        useAppStore.setState({ totalExp: 7 });
        throw new Error('boom');
      }),
    ).toThrow('boom');
    expect(heard).toBe(1);
    expect(store()).toMatchObject({ botSessionMap: { b1: 'k1' }, totalExp: 7 });
  });

  it('sets nothing for a batch or an action that changes nothing', async () => {
    const before = store();
    batchUpdates(() => store().removeBotThinking('c1', 'nobody'));
    store().removeBotSessions(['nobody']);
    expect(store()).toBe(before);
    expect(heard).toBe(0);
    await Promise.resolve();
    flushStore();
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    try {
      store().clearChannelEventFeedback('nowhere');
      await Promise.resolve();
      flushStore();
      expect(setItem.mock.calls.filter(([k]) => k === STORE_KEY)).toHaveLength(0);
    } finally {
      setItem.mockRestore();
    }
  });
});
