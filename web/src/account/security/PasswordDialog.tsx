// Dialog "修改密码".
import { ModalShell } from '../../frame';
import { FormMessage } from '../ui/FormMessage';
import { usePasswordChange, type PasswordMode } from './usePasswordChange';

const MODES: { key: PasswordMode; label: string }[] = [
  { key: 'code', label: '验证码修改' },
  { key: 'old', label: '原密码修改' },
];

export interface PasswordDialogProps {
  userId: string;
  onClose: () => void;
  onChanged: () => void;
}

function PasswordInput(props: { label: string; value: string; onValue: (v: string) => void; autoFocus?: boolean }) {
  return (
    <label className="settings-field">
      <span className="settings-field__label">{props.label}</span>
      <input
        className="settings-input"
        type="password"
        aria-label={props.label}
        autoComplete={props.label === '当前密码' ? 'current-password' : 'new-password'}
        value={props.value}
        autoFocus={props.autoFocus}
        onChange={(e) => props.onValue(e.target.value)}
      />
    </label>
  );
}

export function PasswordDialog({ userId, onClose, onChanged }: PasswordDialogProps) {
  const p = usePasswordChange(userId, () => {
    onChanged();
    onClose();
  });
  const footer = (
    <>
      <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onClose}>
        取消
      </button>
      <button type="button" className="tdr-btn tdr-btn--primary" disabled={!p.canSubmit} onClick={() => void p.submit()}>
        {p.saving ? '提交中...' : '确认修改'}
      </button>
    </>
  );
  return (
    <ModalShell isOpen onClose={onClose} title="修改密码" size="sm" footer={footer}>
      <div className="settings-form">
        <div className="segmented" role="tablist">
          {MODES.map((m) => (
            <button
              key={m.key}
              type="button"
              role="tab"
              aria-selected={p.mode === m.key}
              className={`segmented__item${p.mode === m.key ? ' is-active' : ''}`}
              onClick={() => p.setMode(m.key)}
            >
              {m.label}
            </button>
          ))}
        </div>

        {p.mode === 'code' ? (
          p.hasContact ? (
            <div className="settings-field">
              <span className="settings-field__label">
                验证码将发送至 <span className="password-dialog__target">{p.codeTarget}</span>
              </span>
              <div className="settings-input-row">
                <input
                  className="settings-input"
                  inputMode="numeric"
                  placeholder="请输入6位验证码"
                  aria-label="验证码"
                  maxLength={6}
                  value={p.code}
                  onChange={(e) => p.setCode(e.target.value)}
                />
                <button
                  type="button"
                  className="tdr-btn tdr-btn--secondary"
                  disabled={p.sending || p.resendIn > 0}
                  onClick={() => void p.sendCode()}
                >
                  {p.sending ? '发送中...' : p.resendIn > 0 ? `${p.resendIn}s` : '发送验证码'}
                </button>
              </div>
            </div>
          ) : (
            <p className="settings-notice">未绑定手机或邮箱，请先绑定联系方式</p>
          )
        ) : (
          <PasswordInput label="当前密码" value={p.oldPassword} onValue={p.setOldPassword} autoFocus />
        )}

        <PasswordInput label="新密码" value={p.newPassword} onValue={p.setNewPassword} />
        <PasswordInput label="确认新密码" value={p.confirm} onValue={p.setConfirm} />
        {p.mismatch ? <p className="settings-field__error">两次输入的密码不一致</p> : null}
        <FormMessage error={p.error} />
      </div>
    </ModalShell>
  );
}
