// The new-device verification: sending codes, the six code boxes, submitting and reading failures.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { cloudClient, isNoAnswer, type AuthResult, type TwoFactorChallenge } from '../../cloud';
import { errorText } from '../../shared';
import { useCountdown } from '../useCountdown';
import { readVerifyFailure } from './verifyErrors';

export const CODE_LENGTH = 6;
export const START_ATTEMPTS = 3;
const AUTO_SUBMIT_DELAY_MS = 150;
const SUCCESS_DELAY_MS = 800;
const ENDED_DELAY_MS = 2000;
const SEND_FAILED_TEXT = '发送验证码失败，请检查网络';

export type VerifyMethod = 'phone' | 'email';

const emptyDigits = () => Array<string>(CODE_LENGTH).fill('');

export interface DeviceVerificationProps {
  challenge: TwoFactorChallenge;
  onSuccess: (answer: AuthResult) => void | Promise<void>;
  onCancel: () => void;
}

export function useDeviceVerification({ challenge, onSuccess, onCancel }: DeviceVerificationProps) {
  const methods = useMemo(() => challenge.available_methods ?? [], [challenge.available_methods]);
  const [method, setMethodState] = useState<VerifyMethod>(
    (challenge.default_method as VerifyMethod) || 'phone',
  );
  const [digits, setDigits] = useState<string[]>(emptyDigits);
  const [attemptsLeft, setAttemptsLeft] = useState(START_ATTEMPTS);
  const [error, setError] = useState('');
  const [notice, setNotice] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const [ended, setEnded] = useState(false);
  // Bumped whenever the first box is to take the focus.
  const [focusFirst, setFocusFirst] = useState(0);
  const countdown = useCountdown();
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);
  const sentOnOpen = useRef(false);
  const submittingRef = useRef(false);
  const callbacks = useRef({ onSuccess, onCancel });
  callbacks.current = { onSuccess, onCancel };

  const later = useCallback((ms: number, fn: () => void) => {
    timers.current.push(setTimeout(fn, ms));
  }, []);
  useEffect(
    () => () => {
      timers.current.forEach(clearTimeout);
      timers.current = [];
    },
    [],
  );

  const selected = methods.find((m) => m.type === method);

  const sendCode = useCallback(
    async (forMethod: VerifyMethod) => {
      const target = methods.find((m) => m.type === forMethod)?.target;
      if (!target) {
        countdown.start();
        return;
      }
      try {
        await cloudClient.sendVerificationCode(target, forMethod);
        countdown.start();
      } catch (err) {
        setError(isNoAnswer(err) ? SEND_FAILED_TEXT : errorText(err, SEND_FAILED_TEXT));
      }
    },
    [countdown, methods],
  );

  useEffect(() => {
    if (sentOnOpen.current) return;
    sentOnOpen.current = true;
    void sendCode(method);
    // Only once, when the verification opens, with the method it opens on.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const setMethod = useCallback(
    (next: VerifyMethod) => {
      if (next === method || ended) return;
      setMethodState(next);
      setDigits(emptyDigits());
      setError('');
      countdown.reset();
      setFocusFirst((n) => n + 1);
      void sendCode(next);
    },
    [countdown, ended, method, sendCode],
  );

  const resend = useCallback(() => {
    if (countdown.running || ended) return;
    setError('');
    void sendCode(method);
  }, [countdown.running, ended, method, sendCode]);

  const endSession = useCallback(
    (text: string) => {
      setEnded(true);
      setError(text);
      later(ENDED_DELAY_MS, () => callbacks.current.onCancel());
    },
    [later],
  );

  const submitCode = useCallback(
    async (code: string) => {
      if (submittingRef.current || ended) return;
      if (code.length < CODE_LENGTH) {
        setError(`请输入 ${CODE_LENGTH} 位验证码`);
        return;
      }
      submittingRef.current = true;
      setSubmitting(true);
      setError('');
      try {
        const answer = await cloudClient.verifyDevice(challenge.challenge_token, code, method);
        setNotice('验证成功，正在登录...');
        setEnded(true);
        later(SUCCESS_DELAY_MS, () => void callbacks.current.onSuccess(answer));
      } catch (err) {
        setDigits(emptyDigits());
        setFocusFirst((n) => n + 1);
        const failure = readVerifyFailure(errorText(err, '验证失败'));
        if (failure.kind === 'retry') {
          if (failure.remaining !== undefined) setAttemptsLeft(failure.remaining);
          setError(failure.text);
        } else {
          endSession(failure.text);
        }
      } finally {
        submittingRef.current = false;
        setSubmitting(false);
      }
    },
    [challenge.challenge_token, endSession, ended, later, method],
  );

  const submit = useCallback(() => submitCode(digits.join('')), [digits, submitCode]);

  /** A full code schedules its own submission. */
  const acceptDigits = useCallback(
    (next: string[]) => {
      setDigits(next);
      if (next.every((d) => d !== '')) later(AUTO_SUBMIT_DELAY_MS, () => void submitCode(next.join('')));
    },
    [later, submitCode],
  );

  /** One box changed: only its last typed digit counts. Filling the last box of a full code submits. */
  const typeDigit = useCallback(
    (index: number, text: string) => {
      const digit = text.replace(/\D/g, '').slice(-1);
      const next = [...digits];
      next[index] = digit;
      if (digit && index === CODE_LENGTH - 1) acceptDigits(next);
      else setDigits(next);
    },
    [acceptDigits, digits],
  );

  /** Pasting fills the boxes from the first with the first six digits of the text. */
  const pasteDigits = useCallback(
    (text: string): number => {
      const pasted = text.replace(/\D/g, '').slice(0, CODE_LENGTH).split('');
      if (pasted.length === 0) return -1;
      const next = emptyDigits().map((_, i) => pasted[i] ?? '');
      if (pasted.length === CODE_LENGTH) acceptDigits(next);
      else setDigits(next);
      return pasted.length;
    },
    [acceptDigits],
  );

  return {
    methods,
    method,
    setMethod,
    maskedTarget: selected?.masked_target ?? selected?.target ?? '',
    digits,
    typeDigit,
    pasteDigits,
    attemptsLeft,
    error,
    notice,
    submitting,
    ended,
    focusFirst,
    resendIn: countdown.remaining,
    resend,
    submit,
    cancel: onCancel,
  };
}
