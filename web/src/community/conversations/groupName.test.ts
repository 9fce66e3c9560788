import { describe, expect, it } from 'vitest';
import type { DeviceBotGroup, FriendOption } from '../people/pickOptions';
import { clipGroupName, defaultGroupName, selectedNames } from './groupName';

const friends: FriendOption[] = [
  { userId: 'u2', username: 'B' },
  { userId: 'u1', username: 'A' },
];
const bots: DeviceBotGroup[] = [
  { deviceId: 'here', deviceName: 'here', machineStatus: 'online', isLocal: true, bots: [{ bot_id: 'b2', name: 'D' }] },
  { deviceId: 'there', deviceName: 'there', machineStatus: 'offline', isLocal: false, bots: [{ bot_id: 'b1', name: 'C' }] },
];

describe('default group name', () => {
  it('names friends in the cloud order, then bots by device, whatever the order of selection', () => {
    const names = selectedNames(friends, bots, new Set(['u1', 'u2']), new Set(['b1', 'b2']));
    expect(names).toEqual(['B', 'A', 'D', 'C']);
    expect(defaultGroupName(names)).toBe('群聊（B、A、D 等）');
  });

  it.each([
    [['A', 'B'], '群聊（A、B）'],
    [['A', 'B', 'C'], '群聊（A、B、C）'],
    [['A'], '群聊（A）'],
  ])('%j gives %s', (names, shown) => {
    expect(defaultGroupName(names)).toBe(shown);
  });

  it('a typed name is cut to 30 characters, counting characters not code units', () => {
    expect(clipGroupName('群'.repeat(31))).toBe('群'.repeat(30));
    expect(Array.from(clipGroupName('😀'.repeat(31)))).toHaveLength(30);
  });
});
