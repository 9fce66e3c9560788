// Settings page "account": bindings, password, devices, security log and account deletion.
import { useRef, useState } from 'react';
import { DangerZone } from './DangerZone';
import { DeviceList } from './DeviceList';
import { IdentityCard } from './IdentityCard';
import { SecurityLogList } from './SecurityLogList';
import { SecurityReminder } from './SecurityReminder';
import { SecuritySettings } from './SecuritySettings';
import { useAccountData } from './useAccountData';
import { valueOf } from '../loadState';
import '../ui/settingsPage.css';
import './account.css';

export interface AccountSectionProps {
  userId: string;
  /** Called after the account has been deleted. */
  onClose: () => void;
}

export function AccountSection({ userId, onClose }: AccountSectionProps) {
  const account = useAccountData(userId);
  const [reminderHidden, setReminderHidden] = useState(false);
  const bindings = useRef<HTMLElement>(null);
  const info = valueOf(account.info);
  const retry = () => void account.reload();

  return (
    <div className="settings-page account-page">
      <header className="settings-page__header">
        <h2 className="settings-page__title">我的账号</h2>
        <p className="settings-page__subtitle">管理你的账号安全和绑定信息</p>
      </header>

      {account.twofaBound === false && !reminderHidden ? (
        <SecurityReminder
          onSetUp={() => bindings.current?.scrollIntoView?.({ behavior: 'smooth', block: 'start' })}
          onDismiss={() => setReminderHidden(true)}
        />
      ) : null}

      <IdentityCard userId={userId} accountName={info?.username} accountId={info?.id} />
      <SecuritySettings ref={bindings} userId={userId} info={account.info} reload={retry} />
      <DeviceList userId={userId} sessions={account.sessions} machineHash={account.machineHash} reload={retry} />
      <SecurityLogList logs={account.logs} reload={retry} />
      <DangerZone userId={userId} onClose={onClose} />
    </div>
  );
}
