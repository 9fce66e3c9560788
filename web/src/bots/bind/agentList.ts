// The bind dialog's reading of the local agent list and of its failures.
import { isRecord } from '../../cloud';
import { errorText } from '../../shared';
import { accountOfAgentId, type LocalAgent } from '../localAgents';

export interface ListedAgent extends LocalAgent {
  account: string;
}

export function agentsOf(answer: unknown): ListedAgent[] {
  const list = Array.isArray(answer) ? answer : isRecord(answer) && Array.isArray(answer.agents) ? answer.agents : [];
  return list
    .filter(isRecord)
    .filter((a) => typeof a.id === 'string' && a.id)
    .map((a) => {
      const text = (v: unknown) => (typeof v === 'string' ? v : undefined);
      const id = a.id as string;
      return { id, name: text(a.name), identityName: text(a.identityName), identityEmoji: text(a.identityEmoji), account: accountOfAgentId(id) };
    });
}

/** What the list screen says when `list_agents` fails. */
export function listFailureText(error: unknown): string {
  const text = errorText(error);
  if (text.includes('openclaw') && (text.includes('not found') || text.includes('No such file')))
    return '未检测到 OpenClaw。请先安装 OpenClaw，再创建汐朵机器人。';
  if (text.includes('openclaw agents list')) return '执行 openclaw agents list 失败，请确认 OpenClaw 已安装并正常运行。';
  return `获取 agent 列表失败：${text}`;
}
