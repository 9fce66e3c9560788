// "安全日志": what happened to the account, newest as the cloud lists them.
import { ScrollText } from 'lucide-react';
import { localDateTime } from './deviceDisplay';
import type { SecurityLogEntry } from './useAccountData';

export function SecurityLogList({ logs }: { logs: SecurityLogEntry[] }) {
  return (
    <section className="settings-card">
      <h3 className="settings-card__title">
        <ScrollText size={15} />
        安全日志
      </h3>
      {logs.length === 0 ? (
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
      )}
    </section>
  );
}
