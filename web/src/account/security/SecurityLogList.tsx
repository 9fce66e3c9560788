// "安全日志": what happened to the account, newest as the cloud lists them.
import { ScrollText } from 'lucide-react';
import { SettingsCard } from '../../frame';
import { localDateTime } from './deviceDisplay';
import type { SecurityLogEntry } from './useAccountData';
import type { Loaded } from '../loadState';
import { LoadState } from '../ui/LoadState';

export function SecurityLogList({ logs: part, reload }: { logs: Loaded<SecurityLogEntry[]>; reload: () => void }) {
  return (
    <SettingsCard icon={<ScrollText size={15} />} title="安全日志">
      <LoadState part={part} failedText="安全日志加载失败" onRetry={reload}>
        {(logs) =>
          logs.length === 0 ? (
            <p className="settings-empty">暂无安全日志</p>
          ) : (
            <ul className="security-log">
              {logs.map((entry, i) => (
                <li key={entry.id ?? i} className="security-log__row">
                  <span className="security-log__action">{entry.action}</span>
                  <time className="security-log__time">{localDateTime(entry.created_at)}</time>
                </li>
              ))}
            </ul>
          )
        }
      </LoadState>
    </SettingsCard>
  );
}
