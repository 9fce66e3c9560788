import { describe, expect, it } from 'vitest';
import { membersFirst, type FriendOption } from '../people/pickOptions';
import { checkedAmong, newIds } from './addMembers';

describe('add members marking', () => {
  it('marks only the asked ids the cloud reports as members', () => {
    expect(checkedAmong({ checked: ['u1', 'b9', 'stranger'] }, ['u1', 'u2'])).toEqual(new Set(['u1']));
    expect(checkedAmong({ checked: ['u1', 'b9'] }, ['b9'])).toEqual(new Set(['b9']));
    expect(checkedAmong({}, ['u1'])).toEqual(new Set());
    expect(checkedAmong(null, ['u1'])).toEqual(new Set());
  });

  it('lists members first, each part by name, filtered by the search', () => {
    const friends: FriendOption[] = [
      { userId: 'u1', username: 'carol' },
      { userId: 'u2', username: 'Bob' },
      { userId: 'u3', username: 'alice' },
      { userId: 'u4', username: 'Zed' },
    ];
    expect(membersFirst(friends, '', new Set(['u4', 'u1'])).map((f) => f.username)).toEqual(['carol', 'Zed', 'alice', 'Bob']);
    expect(membersFirst(friends, 'O', new Set()).map((f) => f.username)).toEqual(['Bob', 'carol']);
  });

  it('sends only the selected ids that are not members, in the order of selection', () => {
    expect(newIds(new Set(['u3', 'u1', 'u2']), new Set(['u1']))).toEqual(['u3', 'u2']);
    expect(newIds(new Set(['u1']), new Set(['u1']))).toEqual([]);
  });
});
