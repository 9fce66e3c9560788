// Binding a phone number or an e-mail address: send a code, then bind with it.
import { useState } from 'react';
import { cloudClient } from '../../cloud';
import { errorText } from '../../shared';
import { useCountdown } from '../useCountdown';
import { digitsOnly } from '../validation';

export type ContactKind = 'phone' | 'email';

export const CONTACT_TEXTS: Record<
  ContactKind,
  { title: string; label: string; placeholder: string; validity: string; bindFailed: string }
> = {
  phone: {
    title: '绑定手机',
    label: '手机号',
    placeholder: '请输入手机号',
    validity: '5分钟内有效',
    bindFailed: '绑定手机失败',
  },
  email: {
    title: '绑定邮箱',
    label: '邮箱地址',
    placeholder: '请输入邮箱地址',
    validity: '15分钟内有效',
    bindFailed: '绑定邮箱失败',
  },
};

export function useBindContact(kind: ContactKind, userId: string, onBound: () => void) {
  const [target, setTargetState] = useState('');
  const [code, setCodeState] = useState('');
  const [error, setError] = useState('');
  const [sending, setSending] = useState(false);
  const [binding, setBinding] = useState(false);
  const countdown = useCountdown();

  const setTarget = (v: string) => setTargetState(kind === 'phone' ? v.slice(0, 11) : v);
  const setCode = (v: string) => setCodeState(digitsOnly(v, 6));
  const canSend =
    !sending && !countdown.running && (kind === 'phone' ? target.length === 11 : target.includes('@'));
  const canBind = !binding && target.trim() !== '' && code.length === 6;

  const send = async () => {
    if (!canSend) return;
    setError('');
    setSending(true);
    try {
      await cloudClient.sendVerificationCode(target.trim(), kind);
      countdown.start();
    } catch (err) {
      setError(errorText(err, '发送验证码失败'));
    } finally {
      setSending(false);
    }
  };

  const bind = async () => {
    if (!canBind) return;
    setError('');
    setBinding(true);
    try {
      if (kind === 'phone') await cloudClient.bindPhone(userId, target.trim(), code);
      else await cloudClient.bindEmail(userId, target.trim(), code);
      onBound();
    } catch (err) {
      setError(errorText(err, CONTACT_TEXTS[kind].bindFailed));
      setBinding(false);
    }
  };

  return { target, setTarget, code, setCode, error, sending, binding, canSend, canBind, send, bind, resendIn: countdown.remaining };
}
