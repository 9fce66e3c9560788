// The reminder shown while neither a phone nor an e-mail address protects new-device logins.
import { ShieldAlert, X } from 'lucide-react';

export function SecurityReminder({ onSetUp, onDismiss }: { onSetUp: () => void; onDismiss: () => void }) {
  return (
    <div className="account-reminder" role="alert">
      <ShieldAlert size={20} className="account-reminder__icon" />
      <div className="account-reminder__text">
        <strong>账户安全提醒</strong>
        <span>你尚未绑定手机或邮箱，新设备登录时无法获得二次验证保护。</span>
      </div>
      <button type="button" className="tdr-btn tdr-btn--primary account-reminder__action" onClick={onSetUp}>
        立即设置
      </button>
      <button type="button" className="tdr-icon-btn" aria-label="关闭提醒" title="关闭" onClick={onDismiss}>
        <X size={16} />
      </button>
    </div>
  );
}
