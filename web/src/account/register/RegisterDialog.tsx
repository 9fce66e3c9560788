// The registration screen: phone number with its code, password, invite code and terms.
import type { FormEvent } from 'react';
import { Loader2, Ticket, UserPlus, X } from 'lucide-react';
import { AuthLayout } from '../ui/AuthLayout';
import { Field } from '../ui/Field';
import { PhoneCodeFields } from '../ui/PhoneCodeFields';
import { FormMessage } from '../ui/FormMessage';
import { PasswordField } from '../ui/PasswordField';
import type { InviteCheck } from './useInviteCheck';
import { useRegisterForm } from './useRegisterForm';
import './register.css';

export interface RegisterDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSwitchToLogin: () => void;
}

export function RegisterDialog({ isOpen, onClose, onSwitchToLogin }: RegisterDialogProps) {
  if (!isOpen) return null;
  return (
    <AuthLayout label="注册">
      <RegisterForm onClose={onClose} onSwitchToLogin={onSwitchToLogin} />
    </AuthLayout>
  );
}

function InviteStatus({ check }: { check: InviteCheck }) {
  if (check.state === 'idle') return null;
  if (check.state === 'checking') return <span className="auth-field__status">校验中...</span>;
  const tone = check.state === 'valid' ? 'ok' : 'bad';
  return (
    <span className={`auth-field__status auth-field__status--${tone}`} role="status">
      {check.text}
    </span>
  );
}

function RegisterForm({ onClose, onSwitchToLogin }: Omit<RegisterDialogProps, 'isOpen'>) {
  const form = useRegisterForm(onClose);
  const onSubmit = (e: FormEvent) => {
    e.preventDefault();
    void form.submit();
  };
  return (
    <div className="register">
      <button type="button" className="tdr-icon-btn register__close" aria-label="关闭" title="关闭" onClick={onClose}>
        <X size={18} />
      </button>
      <h2 className="auth-title">创建账户</h2>
      <p className="auth-subtitle">注册即表示同意服务条款和隐私政策</p>
      <form className="auth-form register__form" onSubmit={onSubmit} noValidate>
        <PhoneCodeFields idPrefix="register" form={form} countdownLabel={(s) => `${s}s后重发`} autoFocus />
        <div className="register__pair">
          <PasswordField
            id="register-password"
            label="设置密码"
            placeholder="至少6位密码"
            autoComplete="new-password"
            value={form.password}
            onValue={form.setPassword}
          />
          <PasswordField
            id="register-confirm"
            label="确认密码"
            placeholder="再次输入密码"
            autoComplete="new-password"
            value={form.confirm}
            onValue={form.setConfirm}
          />
        </div>
        <Field
          id="register-invite"
          label={
            <>
              邀请码 <span className="auth-field__required">*</span>
            </>
          }
          hint="（必填）"
          placeholder="请输入邀请码"
          autoComplete="off"
          maxLength={6}
          icon={<Ticket size={16} />}
          value={form.inviteCode}
          onValue={form.setInviteCode}
          trailing={<InviteStatus check={form.invite} />}
        />
        <label className="auth-check register__terms">
          <input type="checkbox" checked={form.accepted} onChange={(e) => form.setAccepted(e.target.checked)} />
          <span>
            我已阅读并同意<span className="auth-inline-link">服务条款</span>和
            <span className="auth-inline-link">隐私政策</span>
          </span>
        </label>
        <FormMessage error={form.error} />
        <button type="submit" className="auth-submit" disabled={form.loading}>
          {form.loading ? <Loader2 size={17} className="auth-spin" /> : <UserPlus size={17} />}
          {form.loading ? '注册中...' : '注册'}
        </button>
      </form>
      <p className="auth-footer">
        已有账户？
        <button type="button" className="auth-link" onClick={onSwitchToLogin}>
          立即登录
        </button>
      </p>
    </div>
  );
}
