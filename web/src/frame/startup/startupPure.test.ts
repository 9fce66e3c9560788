import { describe, expect, it } from 'vitest';
import type { Community } from '../../store';
import { canAddMembers, findChannelName, findConversationName, headerTitle } from '../channelTitle';
import { isGatewayToken } from './raceTimeout';
import { toNotification } from './useCloudSession';
import { firstOpenableChannel } from './useFirstChannel';

const community = (channels: Community['channels']): Community => ({
  id: 's', name: 'S', icon: '', owner_id: '', role: 'member', permission_level: 2, channels,
});

describe('firstOpenableChannel', () => {
  it.each([
    ['a category with two channels first', [{ id: 'c', name: 'c', type: 'category', channels: [{ id: 'a', name: 'a' }, { id: 'b', name: 'b' }] }], 'a'],
    ['an empty category skipped', [{ id: 'c', name: 'c', type: 'category', channels: [] }, { id: 'g', name: 'g', type: 'group' }], 'g'],
    ['a plain channel first', [{ id: 'g', name: 'g', type: 'group' }], 'g'],
    ['only categories', [{ id: 'c', name: 'c', type: 'category' }], null],
    ['nothing', [], null],
  ])('%s', (_name, channels, id) => {
    expect(firstOpenableChannel([community(channels as Community['channels'])])?.id ?? null).toBe(id);
  });

  it('answers nothing without communities', () => {
    expect(firstOpenableChannel([])).toBeNull();
  });
});

describe('header title', () => {
  const servers = [community([{ id: 'cat', name: '分类', type: 'category', channels: [{ id: 'x', name: '子频道' }] }, { id: 'y', name: '顶层' }])];
  const dms = [{ id: 'dm-1', friendId: 'u1', friendName: '阿周', unreadCount: 0, member_count: 2 }];
  const groups = [{ id: 'g95', friendId: 'g95', friendName: '项目群', unreadCount: 0, member_count: 3 }];

  it.each([
    ['a channel one level down', 'x', false, '# 子频道'],
    ['a top-level channel', 'y', false, '# 顶层'],
    ['a direct message in conversation mode', 'dm-1', true, '阿周'],
    ['a group in conversation mode', 'g95', true, '项目群'],
    ['a direct message outside conversation mode', 'dm-1', false, '选择一个频道'],
    ['nothing open', null, false, '选择一个频道'],
  ])('%s', (_name, id, dmMode, title) => {
    const conversation = dmMode ? findConversationName(id, groups, dms) : null;
    expect(headerTitle(conversation, findChannelName(servers, id), dmMode)).toBe(title);
  });

  it.each([
    [false, 'ch-1', true],
    [true, 'dm-99-1', false],
    [true, 'g-95-1', true],
    [true, null, false],
  ])('dm mode %s, open %s: add members %s', (dmMode, id, offered) => {
    expect(canAddMembers(dmMode, id)).toBe(offered);
  });
});

describe('gateway token answer', () => {
  it.each([
    ['abc', true],
    ['', false],
    ['(未检测到)', false],
    [null, false],
    [42, false],
  ])('%s', (answer, ok) => {
    expect(isGatewayToken(answer)).toBe(ok);
  });
});

describe('toNotification', () => {
  it.each([
    ['a cloud record', { id: 'n1', type: 'friend_request', data: { request_id: 3 }, isRead: true, createdAt: 't' }, { id: 'n1', type: 'friend_request', data: { request_id: 3 }, isRead: true, createdAt: 't' }],
    ['snake-case fields', { id: 4, type: 'system', is_read: 1, created_at: 9 }, { id: 4, type: 'system', data: {}, isRead: true, createdAt: 9 }],
    ['no id', { type: 'system' }, null],
    ['not a record', 'x', null],
  ])('%s', (_name, raw, note) => {
    expect(toNotification(raw)).toEqual(note);
  });
});
