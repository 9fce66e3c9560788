import { describe, expect, it } from 'vitest';
import type { BotAccount, DeviceBots } from '../cloud';
import { bindingsOnThisMachine, groupBots, maskSecret } from './deviceGroups';

const bot = (bot_id: string, name: string, create_time = '2026-01-01T00:00:00Z'): BotAccount => ({ bot_id, name, create_time });

describe('groupBots', () => {
  it('puts this machine first, labelled with its name, bots newest first', () => {
    const devices: DeviceBots[] = [
      { device_id: 'other', device_name: '小林的笔记本', machine_status: 'online', bots: [bot('111111111', '翻译官')] },
      {
        device_id: 'mine',
        device_name: '旧名字',
        bots: [bot('222222222', '旧', '2026-01-01T00:00:00Z'), bot('333333333', '新', '2026-03-01T00:00:00Z')],
      },
      { device_id: 'x', device_name: '', bots: [] },
    ];
    const view = groupBots(devices, 'mine', '我的电脑');
    expect(view.groups.map((g) => [g.label, g.isCurrent])).toEqual([
      ['本机 · 我的电脑', true],
      ['小林的笔记本', false],
      ['其他设备', false],
    ]);
    expect(view.groups[0].bots.map((b) => b.name)).toEqual(['新', '旧']);
    expect(view.deviceOf).toEqual({ '111111111': 'other', '222222222': 'mine', '333333333': 'mine' });
    expect(view.allBots.map((b) => b.bot_id)).toEqual(['333333333', '222222222', '111111111']);
  });

  it('an entry without device id belongs to this machine', () => {
    const view = groupBots([{ device_id: '', device_name: 'n', bots: [bot('1', 'a')] }], 'mine', '我的电脑');
    expect(view.groups[0]).toMatchObject({ deviceId: 'mine', isCurrent: true });
    expect(groupBots([{ device_id: '', device_name: 'n', bots: [] }], '', 'pc').groups[0].deviceId).toBe('__current__');
  });
});

describe('bindingsOnThisMachine', () => {
  it('keeps bound bindings of this machine (or of no device), keyed by agent account', () => {
    const bots = [bot('1', '甲'), bot('2', ''), bot('3', '丙'), bot('4', '丁')];
    const map = bindingsOnThisMachine(
      bots,
      {
        '1': { bound: true, agent_id: 'openclaw/jia', device_id: 'mine' },
        '2': { bound: true, agent_id: 'openclaw/yi' },
        '3': { bound: true, agent_id: 'openclaw/bing', device_id: 'elsewhere' },
        '4': { bound: false, agent_id: 'openclaw/ding' },
      },
      'mine',
    );
    expect(Object.keys(map)).toEqual(['openclaw/jia', 'openclaw/yi']);
    expect(map['openclaw/yi'].bot_name).toBe('未命名');
  });
});

it('masks a secret to its last four characters', () => expect(maskSecret('abcdefgh1234')).toBe('****1234'));
