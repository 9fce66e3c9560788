// The new-device verification card shown in place of the login form.
import { ArrowLeft, Loader2, Mail, MessageSquareText, ShieldCheck } from 'lucide-react';
import { FormMessage } from '../ui/FormMessage';
import { CodeBoxes } from './CodeBoxes';
import { useDeviceVerification, type DeviceVerificationProps, type VerifyMethod } from './useDeviceVerification';
import './verify.css';

const METHOD_LABELS: Record<VerifyMethod, { label: string; icon: typeof Mail }> = {
  phone: { label: '短信', icon: MessageSquareText },
  email: { label: '邮箱', icon: Mail },
};

export function DeviceVerification(props: DeviceVerificationProps) {
  const v = useDeviceVerification(props);
  return (
    <div className="verify" data-testid="device-verification">
      <button type="button" className="verify__back" onClick={v.cancel}>
        <ArrowLeft size={15} />
        返回登录
      </button>
      <div className="verify__badge" aria-hidden="true">
        <ShieldCheck size={28} />
      </div>
      <h2 className="auth-title verify__title">新设备登录验证</h2>
      <p className="auth-subtitle verify__lead">检测到您在新设备上登录，为保障账户安全，请验证身份</p>

      {v.methods.length > 1 ? (
        <div className="verify__methods">
          <span className="verify__methods-label">验证方式</span>
          <div className="auth-tabs verify__tabs" role="tablist">
            {v.methods.map((m) => {
              const entry = METHOD_LABELS[m.type as VerifyMethod];
              if (!entry) return null;
              const Icon = entry.icon;
              return (
                <button
                  key={m.type}
                  type="button"
                  role="tab"
                  className="auth-tab"
                  aria-selected={v.method === m.type}
                  disabled={v.ended}
                  onClick={() => v.setMethod(m.type as VerifyMethod)}
                >
                  <Icon size={15} />
                  {entry.label}
                </button>
              );
            })}
          </div>
        </div>
      ) : null}

      {v.maskedTarget ? <p className="verify__target">验证码已发送至 {v.maskedTarget}</p> : null}

      <CodeBoxes
        digits={v.digits}
        onType={v.typeDigit}
        onPaste={v.pasteDigits}
        focusFirst={v.focusFirst}
        disabled={v.submitting || v.ended}
      />

      {v.ended ? null : (
        <div className="verify__meta">
          <span>3 分钟内有效 · 剩余 {v.attemptsLeft} 次机会</span>
          <button type="button" className="auth-link" disabled={v.resendIn > 0} onClick={v.resend}>
            {v.resendIn > 0 ? `${v.resendIn}s 后重新发送` : '重新发送验证码'}
          </button>
        </div>
      )}

      <FormMessage error={v.error} success={v.notice} />

      <button
        type="button"
        className="auth-submit verify__submit"
        data-testid="verify-submit"
        disabled={v.submitting || v.ended}
        onClick={() => void v.submit()}
      >
        {v.submitting ? <Loader2 size={17} className="auth-spin" /> : <ShieldCheck size={17} />}
        验证并登录
      </button>
    </div>
  );
}
