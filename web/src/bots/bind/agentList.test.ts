import { describe, expect, it } from 'vitest';
import { agentsOf, listFailureText } from './agentList';

describe('the bind dialog agent list', () => {
  it('reads agents with their accounts', () => {
    expect(agentsOf([{ id: 'xixi', name: 'Xixi', identityEmoji: '🌊' }, { id: 'openclaw/a' }, { name: 'no id' }, 3])).toEqual([
      { id: 'xixi', name: 'Xixi', identityName: undefined, identityEmoji: '🌊', account: 'openclaw/xixi' },
      { id: 'openclaw/a', name: undefined, identityName: undefined, identityEmoji: undefined, account: 'openclaw/a' },
    ]);
  });

  it.each([
    ['spawn openclaw: No such file or directory', '未检测到 OpenClaw。请先安装 OpenClaw，再创建汐朵机器人。'],
    ['openclaw not found', '未检测到 OpenClaw。请先安装 OpenClaw，再创建汐朵机器人。'],
    ['openclaw agents list exited with 1', '执行 openclaw agents list 失败，请确认 OpenClaw 已安装并正常运行。'],
    ['Gateway not connected', '获取 agent 列表失败：Gateway not connected'],
  ])('%s', (error, text) => expect(listFailureText(error)).toBe(text));
});
