import { resetAppStore, useAppStore } from './appStore';
import { appendInPlace, listSnapshot, listVersion } from './liveLists';
import { setCachedLocalBotIds } from './localBotIds';
import type { IncomingMessage } from './types';

const ids = (list: readonly { id: string }[] | readonly string[]) => list.map((x) => (typeof x === 'string' ? x : x.id));

describe('lists changed in place', () => {
  it('copies a list handed in once, then appends to its own copy in place, cut to the bound', () => {
    const handed = ['a', 'b'];
    const own = appendInPlace(handed, ['c'], 3);
    expect(handed).toEqual(['a', 'b']);
    expect(own).not.toBe(handed);
    expect(appendInPlace(own, ['d', 'e'], 3)).toBe(own);
    expect(own).toEqual(['c', 'd', 'e']);
    expect(listVersion(own)).toBe(1);
  });

  it('gives a snapshot that stays the same array until the list changes, then a new one', () => {
    const own = appendInPlace(undefined, ['a'], 5);
    const first = listSnapshot(own);
    expect(listSnapshot(own)).toBe(first);
    appendInPlace(own, ['b'], 5);
    const second = listSnapshot(own);
    expect(second).not.toBe(first);
    expect([ids(first), ids(second)]).toEqual([['a'], ['a', 'b']]);
    // A list the store never changes in place is its own snapshot.
    const handed = ['x'];
    expect(listSnapshot(handed)).toBe(handed);
  });
});

describe('the store appending to a channel', () => {
  const message = (id: string): IncomingMessage => ({ id, senderId: 'u1', senderName: 'A', content: id, timestamp: 1 });

  beforeEach(() => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    setCachedLocalBotIds([]);
    resetAppStore();
  });
  afterEach(() => vi.restoreAllMocks());

  it('changes the state (new maps) while the channel lists change in place, with a new version each time', () => {
    const { addServerMessage } = useAppStore.getState();
    addServerMessage('c', message('m1'));
    const before = useAppStore.getState();
    const list = before.serverMessages.c;
    const version = listVersion(list);
    addServerMessage('c', { ...message('m2'), content: 'other' });
    const after = useAppStore.getState();
    expect(after).not.toBe(before);
    expect(after.serverMessages).not.toBe(before.serverMessages);
    expect(after.messages).not.toBe(before.messages);
    expect(after.serverMessages.c).toBe(list);
    expect(listVersion(list)).toBe(version + 1);
    expect(ids(after.serverMessages.c)).toEqual(['m1', 'm2']);
    expect(ids(after.messages.c)).toEqual(['m1', 'm2']);
  });

  it('leaves a list given to setMessages as it was', () => {
    const given = [{ ...message('h1') }];
    useAppStore.getState().setMessages('c', given);
    useAppStore.getState().addMessage('c', message('h2'));
    useAppStore.getState().addMessage('c', message('h3'));
    expect(ids(given)).toEqual(['h1']);
    expect(ids(useAppStore.getState().messages.c)).toEqual(['h1', 'h2', 'h3']);
  });
});
