// The login card: mode tabs, the fields of the chosen mode, remember check box, error line.
import type { FormEvent } from 'react';
import { KeyRound, Loader2, LogIn, Smartphone, User } from 'lucide-react';
import { Field } from '../ui/Field';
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
            <Field
              id="login-phone"
              label="手机号"
              placeholder="请输入手机号"
              inputMode="tel"
              maxLength={11}
              icon={<Smartphone size={16} />}
              value={form.phone}
              onValue={form.setPhone}
            />
            <Field
              id="login-code"
              label="验证码"
              hint="5分钟内有效"
              placeholder="请输入验证码"
              inputMode="numeric"
              autoComplete="one-time-code"
              maxLength={6}
              icon={<KeyRound size={16} />}
              value={form.code}
              onValue={form.setCode}
              trailing={
                <button
                  type="button"
                  className="auth-send-code"
                  disabled={form.sendingCode || form.codeCountdown > 0}
                  onClick={() => void form.sendCode()}
                >
                  {form.codeCountdown > 0 ? `${form.codeCountdown}s` : '获取验证码'}
                </button>
              }
            />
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
