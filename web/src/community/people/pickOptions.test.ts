import { describe, expect, it } from 'vitest';
import type { DeviceBots } from '../../cloud';
import { matchingBotGroups, selectionLabel, toDeviceBotGroups, toFriendOptions } from './pickOptions';

describe('friend options', () => {
  it('keys a record by its user id, else friendship_id, else its id; skips empty and repeated keys', () => {
    const options = toFriendOptions([
      { user: { id: '100002', username: '小林', avatar: '/a.png' }, friendship_id: 'f1' },
      { user: { id: '100002', username: '小林 again' }, friendship_id: 'f9' },
      { friendship_id: 'f2', username: 'Loose' },
      { id: 'r3' },
      {},
      null,
    ]);
    expect(options).toEqual([
      { userId: '100002', username: '小林', avatar: '/a.png' },
      { userId: 'f2', username: 'Loose' },
      { userId: 'r3', username: 'Unknown' },
    ]);
    expect(toFriendOptions({ data: [] })).toEqual([]);
  });
});

describe('bot groups', () => {
  const devices = [
    { device_id: 'far', device_name: '', machine_status: 'online', bots: [{ bot_id: '1', name: 'Echo', avatar_url: '' }] },
    { device_id: 'here', device_name: '本机', bots: [{ bot_id: '2', name: 'Helper' }] },
  ] as unknown as DeviceBots[];

  it('puts this machine first and fills the defaults', () => {
    const groups = toDeviceBotGroups(devices, 'here');
    expect(groups.map((g) => [g.deviceId, g.deviceName, g.machineStatus, g.isLocal])).toEqual([
      ['here', '本机', 'unknown', true],
      ['far', '未命名设备', 'online', false],
    ]);
  });

  it('the search ignores letter case and a device without a match leaves', () => {
    const groups = toDeviceBotGroups(devices, 'here');
    expect(matchingBotGroups(groups, 'ECH').map((g) => g.deviceId)).toEqual(['far']);
    expect(matchingBotGroups(groups, 'zzz')).toEqual([]);
  });

  it('counts the selection in the footer', () => {
    expect(selectionLabel(0)).toBe('未选择');
    expect(selectionLabel(3)).toBe('已选 3 位');
  });
});
