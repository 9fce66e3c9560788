// The login card: mode tabs, the fields of the chosen mode, remember check box, error line.
import type { FormEvent } from 'react';
import { Loader2, LogIn, Smartphone, User } from 'lucide-react';
import { Field } from '../ui/Field';
import { PhoneCodeFields } from '../ui/PhoneCodeFields';
import { FormMessage } from '../ui/FormMessage';
import { PasswordField } from '../ui/PasswordField';
import type { LoginForm as LoginFormState, LoginMode } from './useLoginForm';

const MODES: { key: LoginMode; label: string; icon: typeof User }[] = [
  { key: 'account', label: '账户', icon: User },
  { key: 'phone', label: '手机', icon: Smartphone },
];

export interface LoginFormProps {
  form: LoginFormState;
  onSwitchToRegister: () => void;
}

export function LoginForm({ form, onSwitchToRegister }: LoginFormProps) {
  const onSubmit = (e: FormEvent) => {
    e.preventDefault();
    void form.submit();
  };
  return (
    <>
      <h2 className="auth-title">欢迎回来</h2>
      <p className="auth-subtitle">登录您的账户，继续探索</p>
      <div className="auth-tabs" role="tablist">
        {MODES.map(({ key, label, icon: Icon }) => (
          <button
            key={key}
            type="button"
            role="tab"
            className="auth-tab"
            aria-selected={form.mode === key}
            onClick={() => form.setMode(key)}
          >
            <Icon size={15} />
            {label}
          </button>
        ))}
      </div>
      <form className="auth-form" data-testid="login-form" onSubmit={onSubmit} noValidate>
        {form.mode === 'account' ? (
          <>
            <Field
              id="login-account"
              data-testid="login-account"
              label="ID / 邮箱 / 手机号"
              placeholder="请输入ID号、邮箱或手机号"
              autoComplete="username"
              icon={<User size={16} />}
              value={form.account}
              onValue={form.setAccount}
              autoFocus
            />
            <PasswordField
              id="login-password"
              data-testid="login-password"
              label="密码"
              placeholder="请输入密码"
              value={form.password}
              onValue={form.setPassword}
            />
          </>
        ) : (
          <>
            <PhoneCodeFields idPrefix="login" form={form} countdownLabel={(s) => `${s}s`} />
          </>
        )}
        <label className="auth-check">
          <input type="checkbox" data-testid="login-remember" checked={form.remember} onChange={(e) => form.setRemember(e.target.checked)} />
          记住账号
        </label>
        <FormMessage error={form.error} />
        <button type="submit" className="auth-submit" data-testid="login-submit" disabled={form.loading}>
          {form.loading ? <Loader2 size={17} className="auth-spin" /> : <LogIn size={17} />}
          {form.loading ? '登录中...' : '登录'}
        </button>
      </form>
      <p className="auth-footer">
        还没有账户？
        <button type="button" className="auth-link" onClick={onSwitchToRegister}>
          立即注册
        </button>
      </p>
    </>
  );
}
