// What the WeCom page shows of the gateway's channel status: per account connected, lifecycle and
// last error, and the label and colour of the status.
import { isRecord } from '../cloud';

export interface WecomAccountStatus {
  connected: boolean;
  lifecycle: string;
  lastError: string;
}

export type StatusTone = 'green' | 'yellow' | 'grey';

const UNKNOWN: WecomAccountStatus = { connected: false, lifecycle: 'unknown', lastError: '' };

/** Account id → status, from the answer of `get_wecom_status` (wrapped in `payload` or not). */
export function wecomStatusMap(answer: unknown): Record<string, WecomAccountStatus> {
  const root = isRecord(answer) && ('channelAccounts' in answer || 'channelOrder' in answer) ? answer : isRecord(answer) ? answer.payload : null;
  const accounts = isRecord(root) && isRecord(root.channelAccounts) ? root.channelAccounts.wecom : null;
  const out: Record<string, WecomAccountStatus> = {};
  if (!Array.isArray(accounts)) return out;
  for (const entry of accounts) {
    if (!isRecord(entry)) continue;
    const id = typeof entry.accountId === 'string' && entry.accountId ? entry.accountId : 'default';
    const running = entry.running === true;
    const lifecycle =
      typeof entry.lifecycle === 'string' && entry.lifecycle
        ? entry.lifecycle
        : typeof entry.healthState === 'string' && entry.healthState
          ? entry.healthState
          : running
            ? 'running'
            : 'not-running';
    out[id] = { connected: running, lifecycle, lastError: typeof entry.lastError === 'string' ? entry.lastError : '' };
  }
  return out;
}

export const statusOf = (map: Readonly<Record<string, WecomAccountStatus>>, accountId: string): WecomAccountStatus =>
  map[accountId] ?? UNKNOWN;

export function statusLabel(status: WecomAccountStatus): { tone: StatusTone; text: string } {
  if (status.connected) return { tone: 'green', text: '已连接' };
  if (status.lifecycle === 'recovering' || status.lifecycle === 'starting') return { tone: 'yellow', text: '连接中…' };
  return { tone: 'grey', text: status.lastError ? '连接失败' : '未连接' };
}
