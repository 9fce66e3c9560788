import { batchUpdates, flushStore, resetAppStore, useAppStore } from './appStore';
import { mergePersisted, STORE_KEY } from './persistence';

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

  it('keeps the actions on the prototype of every state: changes, whole states and stored states keep them', () => {
    const actions = Object.getPrototypeOf(store());
    expect(Object.values(store()).some((v) => typeof v === 'function')).toBe(false);
    expect(typeof actions.addServerMessage).toBe('function');

    store().setBotSession('b1', 'k1');
    batchUpdates(() => store().setBotRun('b1', 'r1'));
    useAppStore.setState({ ...store(), totalExp: 3 }, true);
    expect(Object.getPrototypeOf(store())).toBe(actions);
    expect(store()).toMatchObject({ botSessionMap: { b1: 'k1' }, botRunMap: { b1: 'r1' }, totalExp: 3 });

    const merged = mergePersisted({ totalExp: 9, connected: true }, store());
    expect(Object.getPrototypeOf(merged)).toBe(actions);
    expect(merged).toMatchObject({ totalExp: 9, connected: false, botSessionMap: { b1: 'k1' } });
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
