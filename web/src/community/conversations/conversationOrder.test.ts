import { describe, expect, it } from 'vitest';
import type { ConversationEntry } from '../../store';
import {
  conversationMenuPoint,
  groupTileLetter,
  isGroupOwner,
  mergeConversations,
  ownedBySomeoneElse,
  unreadBadgeText,
} from './conversationOrder';

const entry = (id: string, lastMessageAt?: number, extra: Partial<ConversationEntry> = {}): ConversationEntry => ({
  id,
  friendId: id,
  friendName: id,
  unreadCount: 0,
  member_count: 2,
  ...(lastMessageAt === undefined ? {} : { lastMessageAt }),
  ...extra,
});

describe('conversation list order', () => {
  it('mixes groups and direct messages newest first; ties keep groups first; no time counts as 0; no id is dropped', () => {
    const groups = [entry('g-old', 10), entry('g-tie', 50), entry('g-none')];
    const dms = [entry('d-tie', 50), entry('d-new', 90), entry('', 99)];
    expect(mergeConversations(groups, dms).map((i) => `${i.kind}:${i.entry.id}`)).toEqual([
      'dm:d-new',
      'group:g-tie',
      'dm:d-tie',
      'group:g-old',
      'group:g-none',
    ]);
  });

  it.each([
    [120, '99+'],
    [100, '99+'],
    [99, '99'],
    [1, '1'],
    [0, ''],
    [undefined, ''],
  ])('an unread count of %s shows "%s"', (count, shown) => {
    expect(unreadBadgeText(count)).toBe(shown);
  });
});

describe('conversation ownership', () => {
  it('a group belongs to the user whose id begins its id', () => {
    expect(isGroupOwner('10000195123', '100001')).toBe(true);
    expect(isGroupOwner('10000295123', '100001')).toBe(false);
    expect(isGroupOwner('10000195123', '')).toBe(false);
    expect(isGroupOwner('10000195123', undefined)).toBe(false);
  });

  it('the crown follows creator_id when given, else the id prefix', () => {
    expect(ownedBySomeoneElse(entry('10000199x', 0, { creator_id: '100002' }), '100001')).toBe(true);
    expect(ownedBySomeoneElse(entry('10000299x', 0, { creator_id: '100001' }), '100001')).toBe(false);
    expect(ownedBySomeoneElse(entry('10000299x'), '100001')).toBe(true);
    expect(ownedBySomeoneElse(entry('10000199x'), '100001')).toBe(false);
    expect(ownedBySomeoneElse(entry('10000299x'), '')).toBe(false);
  });
});

describe('group picture tiles', () => {
  it.each([
    ['ab', ['A', 'A', '', '']],
    ['abc', ['A', 'A', 'A', '']],
    ['abcd', ['A', 'A', 'A', 'A']],
    ['', ['?', '', '', '']],
  ])('the name "%s" letters the tiles %j', (name, letters) => {
    expect([0, 1, 2, 3].map((i) => groupTileLetter(name, i))).toEqual(letters);
  });
});

describe('conversation menu position', () => {
  it('pulls a direct message menu back inside and caps both kinds', () => {
    expect(conversationMenuPoint(900, 700, 'dm', 1000, 800)).toEqual({ x: 770, y: 440 });
    expect(conversationMenuPoint(900, 700, 'group', 1000, 800)).toEqual({ x: 780, y: 450 });
    expect(conversationMenuPoint(10, 20, 'dm', 1000, 800)).toEqual({ x: 10, y: 20 });
  });
});
