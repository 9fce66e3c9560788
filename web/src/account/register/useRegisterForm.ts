// State and actions of the registration form.
import { useCallback, useState } from 'react';
import { cloudClient, type RegisterBody } from '../../cloud';
import { checkPasswordRules } from '../passwordRules';
import { machineHashOrEmpty } from '../../device';
import { errorText } from '../../shared';
import { completeLogin } from '../loginSuccess';
import { useFieldError } from '../useFieldError';
import { usePhoneCode } from '../usePhoneCode';
import { digitsOnly } from '../validation';
import { INVITE_CODE_LENGTH, useInviteCheck } from './useInviteCheck';

const sixDigits = (value: string) => digitsOnly(value, 6);

type RegisterField = 'phone' | 'code' | 'password' | 'confirm' | 'invite' | 'terms';

export function useRegisterForm(onRegistered: () => void) {
  const [password, setPasswordState] = useState('');
  const [confirm, setConfirmState] = useState('');
  const [inviteCode, setInviteState] = useState('');
  const [accepted, setAcceptedState] = useState(true);
  const { error, setError, touched } = useFieldError<RegisterField>();
  const [loading, setLoading] = useState(false);
  const phoneCode = usePhoneCode({
    setError: (text) => setError(text, 'phone'),
    sanitizeCode: sixDigits,
    failText: '发送验证码失败，请检查网络连接',
    noAnswerText: '发送验证码失败，请检查网络连接',
  });
  const { phone, code, sendingCode, codeCountdown, sendCode } = phoneCode;
  const invite = useInviteCheck(inviteCode);

  // Every edit takes away an error about the edited field.
  const edit =
    <T,>(field: RegisterField, set: (value: T) => void) =>
    (value: T) => {
      touched(field);
      set(value);
    };
  const setPhone = edit('phone', phoneCode.setPhone);
  const setCode = edit('code', phoneCode.setCode);
  const setPassword = edit('password', setPasswordState);
  const setConfirm = edit('confirm', setConfirmState);
  const setAccepted = edit('terms', setAcceptedState);
  const setInviteCode = useCallback(
    (v: string) => {
      touched('invite');
      setInviteState(v.toUpperCase().slice(0, INVITE_CODE_LENGTH));
    },
    [touched],
  );

  /** The first thing wrong with the form and the field it is about, or null. */
  const firstProblem = (): [RegisterField, string] | null => {
    if (!phone.trim()) return ['phone', '请输入手机号'];
    if (!code || code.length < 4) return ['code', '请输入完整的验证码'];
    const rule = checkPasswordRules(password);
    if (rule) return ['password', rule];
    if (password !== confirm) return ['confirm', '两次密码不一致'];
    const invitation = inviteCode.trim();
    if (!invitation) return ['invite', '请输入邀请码'];
    if (invitation.length !== INVITE_CODE_LENGTH) return ['invite', '邀请码格式不正确'];
    if (invite.state === 'invalid') return ['invite', invite.text || '邀请码无效或已失效'];
    if (!accepted) return ['terms', '请同意服务条款'];
    return null;
  };

  const submit = async () => {
    if (loading) return;
    const problem = firstProblem();
    if (problem) return setError(problem[1], problem[0]);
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
      setPasswordState('');
      setConfirmState('');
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
