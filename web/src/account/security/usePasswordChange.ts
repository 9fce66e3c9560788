// Changing the password, by a code sent to a bound phone or e-mail, or with the current password.
import { useEffect, useState } from 'react';
import { cloudClient } from '../../cloud';
import { checkPasswordRules } from '../passwordRules';
import { errorText } from '../../shared';
import { useCountdown } from '../useCountdown';
import { digitsOnly } from '../validation';

export type PasswordMode = 'code' | 'old';

export interface Contact {
  has_phone: boolean;
  has_email: boolean;
  phone?: string;
  email?: string;
}

const NO_CONTACT: Contact = { has_phone: false, has_email: false };

export function usePasswordChange(userId: string, onChanged: () => void) {
  const [mode, setModeState] = useState<PasswordMode>('code');
  const [contact, setContact] = useState<Contact>(NO_CONTACT);
  const [code, setCodeState] = useState('');
  const [oldPassword, setOldPassword] = useState('');
  const [newPassword, setNewPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [error, setError] = useState('');
  const [sending, setSending] = useState(false);
  const [saving, setSaving] = useState(false);
  const countdown = useCountdown();

  useEffect(() => {
    let live = true;
    cloudClient
      .getUserContact(userId)
      .then((c) => {
        if (live && c) setContact({ has_phone: !!c.has_phone, has_email: !!c.has_email, phone: c.phone, email: c.email });
      })
      .catch(() => live && setContact(NO_CONTACT));
    return () => {
      live = false;
    };
  }, [userId]);

  const hasContact = contact.has_phone || contact.has_email;
  const codeTarget = contact.has_phone ? contact.phone || '绑定手机' : contact.email || '绑定邮箱';
  const mismatch = confirm !== '' && newPassword !== confirm;
  const proofGiven = mode === 'code' ? /^\d{6}$/.test(code) : oldPassword !== '';
  const canSubmit = !saving && proofGiven && newPassword !== '' && newPassword === confirm;

  const setMode = (next: PasswordMode) => {
    setModeState(next);
    setError('');
  };
  const setCode = (v: string) => setCodeState(digitsOnly(v, 6));

  const sendCode = async () => {
    if (sending || countdown.running || !hasContact) return;
    setError('');
    setSending(true);
    try {
      await cloudClient.sendPasswordResetCode(userId, contact.has_phone ? 'phone' : 'email');
      countdown.start();
    } catch (err) {
      setError(errorText(err, '发送验证码失败'));
    } finally {
      setSending(false);
    }
  };

  const submit = async () => {
    if (!canSubmit) return;
    const rule = checkPasswordRules(newPassword);
    if (rule) return setError(rule);
    if (mode === 'code' && !/^\d{6}$/.test(code)) return setError('请输入6位验证码');
    setError('');
    setSaving(true);
    try {
      if (mode === 'code') await cloudClient.changePassword(userId, code, newPassword, true);
      else await cloudClient.changePassword(userId, oldPassword, newPassword, false);
      onChanged();
    } catch (err) {
      setError(errorText(err, '修改密码失败'));
      setSaving(false);
    }
  };

  return {
    mode,
    setMode,
    hasContact,
    codeTarget,
    code,
    setCode,
    oldPassword,
    setOldPassword,
    newPassword,
    setNewPassword,
    confirm,
    setConfirm,
    mismatch,
    error,
    sending,
    saving,
    canSubmit,
    resendIn: countdown.remaining,
    sendCode,
    submit,
  };
}
