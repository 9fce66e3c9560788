// State and actions of the registration form.
import { useCallback, useState } from 'react';
import { cloudClient, type RegisterBody } from '../../cloud';
import { checkPasswordRules } from '../passwordRules';
import { machineHashOrEmpty } from '../../device';
import { errorText } from '../../shared';
import { completeLogin } from '../loginSuccess';
import { usePhoneCode } from '../usePhoneCode';
import { digitsOnly } from '../validation';
import { INVITE_CODE_LENGTH, useInviteCheck } from './useInviteCheck';

const sixDigits = (value: string) => digitsOnly(value, 6);

export function useRegisterForm(onRegistered: () => void) {
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [inviteCode, setInviteState] = useState('');
  const [accepted, setAccepted] = useState(true);
  const [error, setError] = useState('');
  const [loading, setLoading] = useState(false);
  const { phone, setPhone, code, setCode, sendingCode, codeCountdown, sendCode } = usePhoneCode({
    setError,
    sanitizeCode: sixDigits,
    failText: '发送验证码失败，请检查网络连接',
  });
  const invite = useInviteCheck(inviteCode);

  const setInviteCode = useCallback(
    (v: string) => setInviteState(v.toUpperCase().slice(0, INVITE_CODE_LENGTH)),
    [],
  );

  /** The first thing wrong with the form, or null. */
  const firstProblem = (): string | null => {
    if (!phone.trim()) return '请输入手机号';
    if (!code || code.length < 4) return '请输入完整的验证码';
    const rule = checkPasswordRules(password);
    if (rule) return rule;
    if (password !== confirm) return '两次密码不一致';
    const invitation = inviteCode.trim();
    if (!invitation) return '请输入邀请码';
    if (invitation.length !== INVITE_CODE_LENGTH) return '邀请码格式不正确';
    if (invite.state === 'invalid') return invite.text || '邀请码无效或已失效';
    if (!accepted) return '请同意服务条款';
    return null;
  };

  const submit = async () => {
    if (loading) return;
    const problem = firstProblem();
    if (problem) return setError(problem);
    setError('');
    setLoading(true);
    try {
      const hash = await machineHashOrEmpty();
      const body: RegisterBody = {
        phone: phone.trim(),
        password,
        code,
        invite_code: inviteCode.trim().toUpperCase(),
        ...(hash ? { machine_hash: hash } : {}),
      };
      const answer = await cloudClient.register(body);
      setPassword('');
      setConfirm('');
      await completeLogin(answer);
      onRegistered();
    } catch (err) {
      setError(errorText(err, '注册失败'));
    } finally {
      setLoading(false);
    }
  };

  return {
    phone,
    setPhone,
    code,
    setCode,
    password,
    setPassword,
    confirm,
    setConfirm,
    inviteCode,
    setInviteCode,
    invite,
    accepted,
    setAccepted,
    error,
    loading,
    sendingCode,
    codeCountdown,
    sendCode,
    submit,
  };
}

export type RegisterForm = ReturnType<typeof useRegisterForm>;
