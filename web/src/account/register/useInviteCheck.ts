// Live check of the invite code: 400 ms after the last change to a six-character code.
import { useEffect, useRef, useState } from 'react';
import { cloudClient } from '../../cloud';

export const INVITE_CODE_LENGTH = 6;
const CHECK_DELAY_MS = 400;

export type InviteCheck =
  | { state: 'idle' }
  | { state: 'checking' }
  | { state: 'valid'; text: string }
  | { state: 'invalid'; text: string }
  | { state: 'failed'; text: string };

export function useInviteCheck(inviteCode: string): InviteCheck {
  const [check, setCheck] = useState<InviteCheck>({ state: 'idle' });
  const latest = useRef(0);

  useEffect(() => {
    const code = inviteCode.trim().toUpperCase();
    const run = ++latest.current;
    if (code.length !== INVITE_CODE_LENGTH) {
      setCheck({ state: 'idle' });
      return;
    }
    setCheck({ state: 'checking' });
    const timer = setTimeout(async () => {
      try {
        const answer = await cloudClient.validateInviteCode(code);
        if (run !== latest.current) return;
        setCheck(
          answer?.valid
            ? { state: 'valid', text: '邀请码有效' }
            : { state: 'invalid', text: answer?.message || '邀请码无效或已失效' },
        );
      } catch {
        if (run === latest.current) setCheck({ state: 'failed', text: '邀请码校验失败，请重试' });
      }
    }, CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [inviteCode]);

  return check;
}
