// "安全设置": phone and e-mail bindings and the password.
import { forwardRef, useEffect, useRef, useState, type ReactNode } from 'react';
import { KeyRound, Mail, Smartphone } from 'lucide-react';
import { BindContactDialog } from './BindContactDialog';
import { PasswordDialog } from './PasswordDialog';
import type { ContactKind } from './useBindContact';
import type { AccountInfo } from './useAccountData';
import type { Loaded } from '../loadState';
import { LoadState } from '../ui/LoadState';

const CHANGED_NOTICE_MS = 2000;

interface RowProps {
  icon: ReactNode;
  title: string;
  detail: string;
  tag?: string;
  action: string;
  onAction: () => void;
}

function SecurityRow({ icon, title, detail, tag, action, onAction }: RowProps) {
  return (
    <div className="security-row">
      <span className="security-row__icon">{icon}</span>
      <div className="security-row__text">
        <span className="security-row__title">
          {title}
          {tag ? <span className="security-row__tag">{tag}</span> : null}
        </span>
        <span className="security-row__detail">{detail}</span>
      </div>
      <button type="button" className="tdr-btn tdr-btn--secondary" onClick={onAction}>
        {action}
      </button>
    </div>
  );
}

export interface SecuritySettingsProps {
  userId: string;
  /** The bindings are shown only once loaded: a failed load is never read as "未绑定". */
  info: Loaded<AccountInfo>;
  reload: () => void;
}

export const SecuritySettings = forwardRef<HTMLElement, SecuritySettingsProps>(function SecuritySettings(
  { userId, info, reload },
  ref,
) {
  const [binding, setBinding] = useState<ContactKind | null>(null);
  const [changingPassword, setChangingPassword] = useState(false);
  const [passwordChanged, setPasswordChanged] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );

  const contactRow = (kind: ContactKind, title: string, value: string | undefined, icon: ReactNode) => (
    <SecurityRow
      icon={icon}
      title={title}
      detail={value ? `已绑定: ${value}` : '未绑定'}
      tag={value ? '已绑定' : undefined}
      action={value ? '修改' : '绑定'}
      onAction={() => setBinding(kind)}
    />
  );

  return (
    <section className="settings-card" ref={ref}>
      <h3 className="settings-card__title">安全设置</h3>
      <div className="security-rows">
        <LoadState part={info} failedText="绑定信息加载失败" onRetry={reload}>
          {(loaded) => (
            <>
              {contactRow('phone', '绑定手机', loaded.phone, <Smartphone size={18} />)}
              {contactRow('email', '绑定邮箱', loaded.email, <Mail size={18} />)}
            </>
          )}
        </LoadState>
        <SecurityRow
          icon={<KeyRound size={18} />}
          title="登录密码"
          detail={passwordChanged ? '修改成功' : '定期更换密码，账户更安全'}
          action="修改密码"
          onAction={() => setChangingPassword(true)}
        />
      </div>
      {binding ? (
        <BindContactDialog kind={binding} userId={userId} onClose={() => setBinding(null)} onBound={reload} />
      ) : null}
      {changingPassword ? (
        <PasswordDialog
          userId={userId}
          onClose={() => setChangingPassword(false)}
          onChanged={() => {
            setPasswordChanged(true);
            if (timer.current) clearTimeout(timer.current);
            timer.current = setTimeout(() => setPasswordChanged(false), CHANGED_NOTICE_MS);
          }}
        />
      ) : null}
    </section>
  );
});
