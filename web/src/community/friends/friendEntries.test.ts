import { describe, expect, it } from 'vitest';
import { matchesPerson, toBlockedEntries, toFriendEntries } from './friendEntries';

describe('friends page entries', () => {
  it('one card per person: repeated keys and keyless records are dropped, the cloud order kept', () => {
    const entries = toFriendEntries([
      { friendship_id: 'f1', user: { id: '100002', username: '小林', avatar: '/a.png', online_status: 'online' } },
      { friendship_id: 'f7', user: { id: '100002', username: '小林 (dup)' } },
      { friendship_id: 'f3' },
      { username: 'nobody' },
      { friendship_id: 'f4', user: { id: '100004' } },
    ]);
    expect(entries).toEqual([
      { id: '100002', userId: '100002', friendshipId: 'f1', username: '小林', avatar: '/a.png', isOnline: true },
      { id: 'f3', userId: 'f3', friendshipId: 'f3', username: 'Unknown', avatar: null, isOnline: false },
      { id: '100004', userId: '100004', friendshipId: 'f4', username: 'Unknown', avatar: null, isOnline: false },
    ]);
    expect(toFriendEntries({ data: [] })).toEqual([]);
  });

  it('maps blocked users, a non-list answer giving none', () => {
    expect(toBlockedEntries([{ id: '100006', username: '老王' }, {}])).toEqual([
      { id: '100006', username: '老王', avatar: null, isOnline: false },
      { id: '', username: 'Unknown', avatar: null, isOnline: false },
    ]);
    expect(toBlockedEntries({ message: 'x' })).toEqual([]);
  });

  it('the search finds a name in any letter case or a part of the id', () => {
    const person = { id: '100002', userId: '100002', username: 'alice' };
    expect(matchesPerson(person, 'ALI')).toBe(true);
    expect(matchesPerson(person, '0000')).toBe(true);
    expect(matchesPerson(person, 'bob')).toBe(false);
    expect(matchesPerson(person, '')).toBe(true);
  });
});
