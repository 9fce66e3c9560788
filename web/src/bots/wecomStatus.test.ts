import { describe, expect, it } from 'vitest';
import { statusLabel, statusOf, wecomStatusMap } from './wecomStatus';

const answer = {
  channelOrder: ['wecom'],
  channelAccounts: {
    wecom: [
      { accountId: 'sales', running: true },
      { accountId: 'support', running: false, lifecycle: 'starting' },
      { accountId: 'ops', running: false, healthState: 'recovering' },
      { accountId: 'broken', running: false, lastError: 'auth failed' },
      { running: false },
    ],
  },
};

describe('the WeCom status mapping', () => {
  it('gives the same labels wrapped in payload or not', () => {
    expect(wecomStatusMap({ payload: answer })).toEqual(wecomStatusMap(answer));
  });

  it.each([
    ['sales', 'green', '已连接'],
    ['support', 'yellow', '连接中…'],
    ['ops', 'yellow', '连接中…'],
    ['broken', 'grey', '连接失败'],
    ['default', 'grey', '未连接'],
    ['absent', 'grey', '未连接'],
  ])('%s → %s %s', (id, tone, text) => {
    expect(statusLabel(statusOf(wecomStatusMap(answer), id))).toEqual({ tone, text });
  });

  it('an account without entry is unknown; odd answers give an empty map', () => {
    expect(statusOf({}, 'x')).toEqual({ connected: false, lifecycle: 'unknown', lastError: '' });
    for (const odd of [null, 'text', { payload: null }, { channelAccounts: { wecom: {} } }]) expect(wecomStatusMap(odd)).toEqual({});
    expect(wecomStatusMap(answer).sales.lifecycle).toBe('running');
    expect(wecomStatusMap(answer).default.lifecycle).toBe('not-running');
  });
});
