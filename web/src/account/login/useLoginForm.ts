// State and actions of the login form: password or SMS-code login, the remembered account,
// and the hand-over to the new-device verification.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient, type AuthResult, type LoginBody, type TwoFactorChallenge } from '../../cloud';
import { useAppStore } from '../../store';
import { readRememberedLogin } from '../credentials';
import { readDeviceIdentity } from '../../device';
import { errorText } from '../../shared';
import { completeLogin, type RememberChoice } from '../loginSuccess';
import { usePhoneCode } from '../usePhoneCode';
import { loginTypeOf } from '../validation';

export type LoginMode = 'account' | 'phone';

function isChallenge(answer: unknown): answer is TwoFactorChallenge {
  return !!answer && typeof answer === 'object' && (answer as { requires_2fa?: unknown }).requires_2fa === true;
}

const keepSixCharacters = (value: string) => value.slice(0, 6);

// A login code goes only to a number that has an account.
async function refuseUnregistered(phone: string): Promise<string | null> {
  const { registered } = await cloudClient.checkPhone(phone);
  return registered === false ? '您的手机号还未注册，请先注册' : null;
}

export function useLoginForm() {
  const [mode, setModeState] = useState<LoginMode>('account');
  const [account, setAccount] = useState('');
  const [password, setPassword] = useState('');
  const [remember, setRemember] = useState(true);
  const [error, setError] = useState('');
  const [loading, setLoading] = useState(false);
  const [challenge, setChallenge] = useState<TwoFactorChallenge | null>(null);
  const { phone, setPhone, code, setCode, sendingCode, codeCountdown, sendCode } = usePhoneCode({
    setError,
    sanitizeCode: keepSixCharacters,
    failText: '发送验证码失败',
    beforeSend: refuseUnregistered,
  });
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
    codeCountdown,
    sendCode,
    submit,
    challenge,
    finishVerification,
    cancelVerification,
  };
}

export type LoginForm = ReturnType<typeof useLoginForm>;
