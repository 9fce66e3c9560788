// The phone number and verification-code pair shared by the code login and the registration:
// both fields, the send-code request with its checks and the resend countdown.
import { useCallback, useState } from 'react';
import { cloudClient, isNoAnswer } from '../cloud';
import { errorText } from '../shared';
import { useCountdown } from './useCountdown';
import { PHONE_PATTERN } from './validation';

export interface PhoneCodeOptions {
  setError: (text: string) => void;
  /** How a typed code is kept (length, allowed characters). */
  sanitizeCode: (value: string) => string;
  /** Text shown when the request fails without a text of its own. */
  failText: string;
  /** Text shown when the cloud gave no answer at all, where the form has its own. */
  noAnswerText?: string;
  /** Checks before the code is sent; answers an error text to stop. */
  beforeSend?: (phone: string) => Promise<string | null>;
}

export function usePhoneCode({ setError, sanitizeCode, failText, noAnswerText, beforeSend }: PhoneCodeOptions) {
  const [phone, setPhoneState] = useState('');
  const [code, setCodeState] = useState('');
  const [sendingCode, setSendingCode] = useState(false);
  const countdown = useCountdown();

  const setPhone = useCallback((value: string) => setPhoneState(value.slice(0, 11)), []);
  const setCode = useCallback((value: string) => setCodeState(sanitizeCode(value)), [sanitizeCode]);

  const sendCode = useCallback(async () => {
    if (sendingCode || countdown.running) return;
    const target = phone.trim();
    if (!target) return setError('请输入手机号');
    if (!PHONE_PATTERN.test(target)) return setError('请输入正确的手机号');
    setError('');
    setSendingCode(true);
    try {
      const refused = beforeSend ? await beforeSend(target) : null;
      if (refused) {
        setError(refused);
        return;
      }
      await cloudClient.sendVerificationCode(target, 'phone');
      countdown.start();
    } catch (err) {
      setError(noAnswerText && isNoAnswer(err) ? noAnswerText : errorText(err, failText));
    } finally {
      setSendingCode(false);
    }
  }, [beforeSend, countdown, failText, noAnswerText, phone, sendingCode, setError]);

  return { phone, setPhone, code, setCode, sendingCode, codeCountdown: countdown.remaining, sendCode };
}
