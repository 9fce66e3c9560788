// The phone number and verification-code fields with the send-code button, as the code login and
// the registration show them.
import { KeyRound, Smartphone } from 'lucide-react';
import { Field } from './Field';

export interface PhoneCodeState {
  phone: string;
  setPhone: (value: string) => void;
  code: string;
  setCode: (value: string) => void;
  sendingCode: boolean;
  codeCountdown: number;
  sendCode: () => Promise<void>;
}

export function PhoneCodeFields({
  idPrefix,
  form,
  countdownLabel,
  autoFocus,
}: {
  idPrefix: string;
  form: PhoneCodeState;
  /** The button's text while the countdown runs. */
  countdownLabel: (seconds: number) => string;
  autoFocus?: boolean;
}) {
  return (
    <>
      <Field
        id={`${idPrefix}-phone`}
        label="手机号"
        placeholder="请输入手机号"
        inputMode="tel"
        autoComplete="tel"
        maxLength={11}
        icon={<Smartphone size={16} />}
        value={form.phone}
        onValue={form.setPhone}
        autoFocus={autoFocus}
      />
      <Field
        id={`${idPrefix}-code`}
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
            {form.codeCountdown > 0 ? countdownLabel(form.codeCountdown) : '获取验证码'}
          </button>
        }
      />
    </>
  );
}
