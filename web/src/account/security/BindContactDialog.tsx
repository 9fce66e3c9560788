// Dialog "绑定手机" / "绑定邮箱".
import { ModalShell } from '../../frame';
import { FormMessage } from '../ui/FormMessage';
import { CONTACT_TEXTS, useBindContact, type ContactKind } from './useBindContact';

export interface BindContactDialogProps {
  kind: ContactKind;
  userId: string;
  onClose: () => void;
  /** Called after a successful binding, before the dialog closes. */
  onBound: () => void;
}

export function BindContactDialog({ kind, userId, onClose, onBound }: BindContactDialogProps) {
  const texts = CONTACT_TEXTS[kind];
  const b = useBindContact(kind, userId, () => {
    onBound();
    onClose();
  });
  const footer = (
    <>
      <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onClose}>
        取消
      </button>
      <button type="button" className="tdr-btn tdr-btn--primary" disabled={!b.canBind} onClick={() => void b.bind()}>
        {b.binding ? '绑定中...' : '确认绑定'}
      </button>
    </>
  );
  return (
    <ModalShell isOpen onClose={onClose} title={texts.title} size="sm" footer={footer}>
      <div className="settings-form">
        <label className="settings-field">
          <span className="settings-field__label">{texts.label}</span>
          <input
            className="settings-input"
            type={kind === 'email' ? 'email' : 'tel'}
            placeholder={texts.placeholder}
            maxLength={kind === 'phone' ? 11 : undefined}
            value={b.target}
            onChange={(e) => b.setTarget(e.target.value)}
            autoFocus
          />
        </label>
        <div className="settings-field">
          <span className="settings-field__label">
            验证码<span className="settings-field__hint">{texts.validity}</span>
          </span>
          <div className="settings-input-row">
            <input
              className="settings-input"
              inputMode="numeric"
              placeholder="请输入验证码"
              aria-label="验证码"
              maxLength={6}
              value={b.code}
              onChange={(e) => b.setCode(e.target.value)}
            />
            <button type="button" className="tdr-btn tdr-btn--secondary" disabled={!b.canSend} onClick={() => void b.send()}>
              {b.sending ? '发送中...' : b.resendIn > 0 ? `${b.resendIn}s` : '获取验证码'}
            </button>
          </div>
        </div>
        <FormMessage error={b.error} />
      </div>
    </ModalShell>
  );
}
