import {
  categoriesOf,
  dataOr,
  dmMembersOf,
  friendsOf,
  listOf,
  toDmEntry,
  toGroupEntry,
  toMillis,
  toServerMessage,
  unreadCountsOf,
} from './normalize';

describe('conversation entries', () => {
  it.each([
    ['a named DM', { id: 'd99', peer_id: 'u2', display_name: 'Bob', display_avatar: '/b.png' }, { friendId: 'u2', friendName: 'Bob', avatar: '/b.png', member_count: 2 }],
    ['a DM known by friendId', { id: 'd99', friendId: 'u3', name: 'Carol' }, { friendId: 'u3', friendName: 'Carol' }],
    ['a nameless DM of three', { id: 'd99', member_count: 3 }, { friendId: 'd99', friendName: '群聊(3人)', member_count: 3 }],
    ['a nameless DM of unknown size', { id: 'd99' }, { friendName: '未命名', member_count: 2 }],
    ['a nameless DM of two', { id: 'd99', member_count: 2 }, { friendName: '未命名' }],
  ])('getDMs builds %s', (_name, raw, expected) => {
    expect(toDmEntry(raw)).toMatchObject({ id: 'd99', unreadCount: 0, ...expected });
  });

  it('carries the last message, its time in ms, the unread count and the creator', () => {
    expect(
      toDmEntry({ id: 'd', last_message: 'hi', last_message_at: '2025-03-01T08:00:00Z', unread_count: 4, creator_id: 'u1' }),
    ).toMatchObject({ lastMessage: 'hi', lastMessageAt: Date.UTC(2025, 2, 1, 8), unreadCount: 4, creator_id: 'u1' });
  });

  it.each([
    [{ id: 'g95', name: 'Team', member_count: 5, avatar: '/t.png' }, { friendId: 'g95', friendName: 'Team', avatar: '/t.png', member_count: 5 }],
    [{ id: 'g95', member_count: 4 }, { friendName: '群聊(4人)' }],
    [{ id: 'g95' }, { friendName: '群聊(2人)', member_count: 2 }],
  ])('getGroups builds %o', (raw, expected) => {
    expect(toGroupEntry(raw)).toMatchObject({ id: 'g95', friendId: 'g95', unreadCount: 0, ...expected });
  });
});

describe('list shapes', () => {
  const a = [{ id: 1 }];
  it.each<[string, (answer: unknown) => unknown, unknown, unknown]>([
    ['listOf', listOf, a, a],
    ['listOf', listOf, { data: a }, a],
    ['listOf', listOf, { data: {} }, []],
    ['listOf', listOf, null, []],
    ['friendsOf', friendsOf, a, a],
    ['friendsOf', friendsOf, { data: a }, a],
    ['friendsOf', friendsOf, { friends: a }, a],
    ['friendsOf', friendsOf, {}, []],
    ['dmMembersOf', dmMembersOf, { data: { members: a } }, a],
    ['dmMembersOf', dmMembersOf, { members: a }, a],
    ['dmMembersOf', dmMembersOf, a, a],
    ['dmMembersOf', dmMembersOf, { data: a }, a],
    ['dmMembersOf', dmMembersOf, {}, []],
    ['categoriesOf', categoriesOf, a, a],
    ['categoriesOf', categoriesOf, { data: a }, a],
    ['categoriesOf', categoriesOf, { data: { categories: a } }, a],
  ])('%s(%j)', (_name, fn, input, expected) => {
    expect(fn(input)).toEqual(expected);
  });

  it('logs an unexpected category answer and yields nothing', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const odd = { weird: 'x'.repeat(300) };
    expect(categoriesOf(odd)).toEqual([]);
    expect(warn).toHaveBeenCalledWith('[getCategories] Unexpected response format:', JSON.stringify(odd).slice(0, 200));
    warn.mockRestore();
  });

  it.each([
    [{ data: { x: 1 } }, { x: 1 }],
    [{ id: 'a' }, { id: 'a' }],
    [undefined, undefined],
  ])('dataOr(%j) is %j', (input, expected) => {
    expect(dataOr(input)).toEqual(expected);
  });

  it.each([
    [{ data: { a: 3, b: '2', c: 'x', d: null } }, { a: 3, b: 2, c: 0, d: 0 }],
    [{ a: 1 }, { a: 1 }],
    [[], {}],
  ])('unread counts of %j', (input, expected) => {
    expect(unreadCountsOf(input)).toEqual(expected);
  });

  it.each([
    [1740816000000, 1740816000000],
    ['1740816000000', 1740816000000],
    ['2025-03-01T08:00:00Z', 1740816000000],
    ['soon', undefined],
    [null, undefined],
  ])('toMillis(%j) is %j', (input, expected) => {
    expect(toMillis(input)).toBe(expected);
  });
});

describe('toServerMessage', () => {
  it('maps the wire keys and converts mentions', () => {
    expect(
      toServerMessage({
        id: 'm1',
        sender_id: 'u1',
        sender_name: 'Alice',
        sender_avatar: '/a.png',
        sender_type: 'bot',
        content: '@Bob hi',
        timestamp: 1740816000000,
        quoted_id: 'm0',
        mentioned_ids: ['u2'],
        mentions: [{ user_id: 'u2', name: 'Bob', offset: 0, length: 4 }],
        user_xp: 12,
      }),
    ).toEqual({
      id: 'm1',
      senderId: 'u1',
      senderName: 'Alice',
      senderAvatar: '/a.png',
      senderType: 'bot',
      content: '@Bob hi',
      timestamp: 1740816000000,
      quotedId: 'm0',
      mentionedIds: ['u2'],
      mentions: [{ userId: 'u2', name: 'Bob', offset: 0, length: 4 }],
      userXp: 12,
    });
  });

  it.each([
    ['mentions as JSON text', { mentioned_ids: '["u2"]', mentions: '[{"user_id":"u2","name":"B","offset":0,"length":2}]' }, { mentionedIds: ['u2'], mentions: [{ userId: 'u2', name: 'B', offset: 0, length: 2 }] }],
    ['no mentions and a null quote', { quoted_id: null, mentions: null }, { mentionedIds: [], mentions: undefined, quotedId: undefined }],
    ['a creation time instead of a timestamp', { created_at: '2025-03-01T08:00:00Z' }, { timestamp: 1740816000000 }],
    ['a missing sender type', {}, { senderType: 'user' }],
  ])('handles %s', (_name, extra, expected) => {
    expect(toServerMessage({ id: 'm', sender_id: 'u1', content: 'x', ...extra })).toMatchObject(expected);
  });
});
