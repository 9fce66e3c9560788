// How the section words the package's MCP registration and its bridge: one line each, with a
// tone. Neither is an error of the preparation: the section shows them as states.
import { errorText } from '../shared';
import type { BridgeCheck, McpRegistration } from './browserCommands';

export type StatusTone = 'ok' | 'pending' | 'muted' | 'warn';

export interface StatusLine {
  text: string;
  tone: StatusTone;
}

/** The registration's state: its answer, its failure, or nothing yet (`undefined`). */
export type Outcome<T> = { value: T } | { error: unknown } | undefined;

export function mcpStatus(outcome: Outcome<McpRegistration>): StatusLine {
  if (!outcome) return { text: '正在注册…', tone: 'pending' };
  if ('error' in outcome) return { text: `未注册：${errorText(outcome.error)}`, tone: 'warn' };
  return { text: `已注册到 OpenClaw（${outcome.value.name}）`, tone: 'ok' };
}

export function bridgeStatus(outcome: Outcome<BridgeCheck>): StatusLine {
  if (!outcome) return { text: '正在检查…', tone: 'pending' };
  if ('error' in outcome) return { text: `无法启动：${errorText(outcome.error)}`, tone: 'warn' };
  const check = outcome.value;
  if (check.reason === 'already-running')
    return { text: check.pid ? `运行中（进程 ${check.pid}）` : '运行中', tone: 'ok' };
  if (check.started) return { text: '已启动', tone: 'ok' };
  if (check.reason === 'not-installed') return { text: '未安装，暂未启动', tone: 'muted' };
  return { text: `启动失败：${check.error || '未知原因'}`, tone: 'warn' };
}
