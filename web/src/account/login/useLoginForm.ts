// State and actions of the login form: password or SMS-code login, the remembered account,
// and the hand-over to the new-device verification.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient, type AuthResult, type LoginBody, type TwoFactorChallenge } from '../../cloud';
import { useAppStore } from '../../store';
import { readRememberedLogin } from '../credentials';
import { readDeviceIdentity } from '../deviceIdentity';
import { errorText } from '../errorText';
import { completeLogin, type RememberChoice } from '../loginSuccess';
import { useCountdown } from '../useCountdown';
import { loginTypeOf, PHONE_PATTERN } from '../validation';

export type LoginMode = 'account' | 'phone';

function isChallenge(answer: unknown): answer is TwoFactorChallenge {
  return !!answer && typeof answer === 'object' && (answer as { requires_2fa?: unknown }).requires_2fa === true;
}

export function useLoginForm() {
  const [mode, setModeState] = useState<LoginMode>('account');
  const [account, setAccount] = useState('');
  const [password, setPassword] = useState('');
  const [phone, setPhoneState] = useState('');
  const [code, setCodeState] = useState('');
  const [remember, setRemember] = useState(true);
  const [error, setError] = useState('');
  const [loading, setLoading] = useState(false);
  const [sendingCode, setSendingCode] = useState(false);
  const [challenge, setChallenge] = useState<TwoFactorChallenge | null>(null);
  const countdown = useCountdown();
  // How the login that raised the current challenge wants its account remembered.
  const pendingRemember = useRef<RememberChoice | undefined>(undefined);

  useEffect(() => {
    let live = true;
    readRememberedLogin().then((saved) => {
      if (!live) return;
      if (saved.username) setAccount(saved.username);
      if (saved.remember !== undefined) setRemember(saved.remember);
    });
    return () => {
      live = false;
    };
  }, []);

  const setMode = useCallback((next: LoginMode) => {
    setModeState(next);
    setError('');
  }, []);
  const setPhone = useCallback((value: string) => setPhoneState(value.slice(0, 11)), []);
  const setCode = useCallback((value: string) => setCodeState(value.slice(0, 6)), []);

  const sendCode = useCallback(async () => {
    if (sendingCode || countdown.running) return;
    const target = phone.trim();
    if (!target) return setError('请输入手机号');
    if (!PHONE_PATTERN.test(target)) return setError('请输入正确的手机号');
    setError('');
    setSendingCode(true);
    try {
      const { registered } = await cloudClient.checkPhone(target);
      if (registered === false) {
        setError('您的手机号还未注册，请先注册');
        return;
      }
      await cloudClient.sendVerificationCode(target, 'phone');
      countdown.start();
    } catch (err) {
      setError(errorText(err, '发送验证码失败'));
    } finally {
      setSendingCode(false);
    }
  }, [countdown, phone, sendingCode]);

  const submit = useCallback(async () => {
    if (loading) return;
    const byPassword = mode === 'account';
    const accountText = account.trim();
    const phoneText = phone.trim();
    const codeText = code.trim();
    if (byPassword && (!accountText || !password.trim())) return setError('请输入账户和密码');
    if (!byPassword && (!phoneText || !codeText)) return setError('请输入手机号和验证码');
    setError('');
    setLoading(true);
    try {
      const device = await readDeviceIdentity();
      useAppStore.getState().setDeviceInfo(device);
      const deviceKeys = {
        ...(device.machineHash ? { machine_hash: device.machineHash } : {}),
        ...(device.deviceName ? { device_name: device.deviceName } : {}),
        ...(device.os ? { device_os: device.os } : {}),
      };
      const body: LoginBody = byPassword
        ? { login_type: loginTypeOf(accountText), account: accountText, password, ...deviceKeys }
        : { login_type: 'phone', account: phoneText, code: codeText, ...deviceKeys };
      const answer = await cloudClient.login(body);
      const remembered = byPassword ? { account: accountText, remember } : undefined;
      if (isChallenge(answer)) {
        pendingRemember.current = remembered;
        setChallenge(answer);
        return;
      }
      setPassword('');
      await completeLogin(answer, remembered);
    } catch (err) {
      setError(errorText(err, '登录失败'));
    } finally {
      setLoading(false);
    }
  }, [account, code, loading, mode, password, phone, remember]);

  const finishVerification = useCallback(async (answer: AuthResult) => {
    const remembered = pendingRemember.current;
    pendingRemember.current = undefined;
    setPassword('');
    setChallenge(null);
    await completeLogin(answer, remembered);
  }, []);

  const cancelVerification = useCallback(() => {
    pendingRemember.current = undefined;
    setChallenge(null);
  }, []);

  return {
    mode,
    setMode,
    account,
    setAccount,
    password,
    setPassword,
    phone,
    setPhone,
    code,
    setCode,
    remember,
    setRemember,
    error,
    loading,
    sendingCode,
    codeCountdown: countdown.remaining,
    sendCode,
    submit,
    challenge,
    finishVerification,
    cancelVerification,
  };
}

export type LoginForm = ReturnType<typeof useLoginForm>;
