import { describe, expect, it } from 'vitest';
import { bridgeStatus, mcpStatus } from './connectionStatus';

describe('connection status lines', () => {
  it.each([
    [undefined, '正在检查…', 'pending'],
    [{ value: { ok: true, started: false, reason: 'already-running', pid: 7 } }, '运行中（进程 7）', 'ok'],
    [{ value: { ok: true, started: true, dir: '/d' } }, '已启动', 'ok'],
    [{ value: { ok: true, started: false, reason: 'not-installed' } }, '未安装，暂未启动', 'muted'],
    [{ value: { ok: false, started: false, error: 'EACCES' } }, '启动失败：EACCES', 'warn'],
    [{ error: '找不到内置 node' }, '无法启动：找不到内置 node', 'warn'],
  ] as const)('bridge %#', (outcome, text, tone) => {
    expect(bridgeStatus(outcome as Parameters<typeof bridgeStatus>[0])).toEqual({ text, tone });
  });

  it('registration', () => {
    expect(mcpStatus(undefined).tone).toBe('pending');
    expect(mcpStatus({ error: new Error('exit status: 2') })).toEqual({ text: '未注册：exit status: 2', tone: 'warn' });
    expect(
      mcpStatus({ value: { ok: true, name: 'tidaro-chrome', command: '', script: '', alreadyRegistered: true } }).text,
    ).toBe('已注册到 OpenClaw（tidaro-chrome）');
  });
});
