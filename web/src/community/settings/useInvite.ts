// The invitation dialog "邀请成员": one text (a user id, e-mail or phone number), the cloud's invite
// code and its expiry as the answer.
import { useState } from 'react';
import { cloudClient } from '../../cloud';
import { errorText } from '../../shared';

export interface InviteResult {
  code: string;
  expireAt: string;
}

export function useInvite(serverId: string, onInvited: () => void) {
  const [open, setOpen] = useState(false);
  const [input, setInputValue] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [result, setResult] = useState<InviteResult | null>(null);

  const setInput = (text: string) => {
    setInputValue(text);
    setError('');
    setResult(null);
  };

  const send = async () => {
    const text = input.trim();
    if (!text || !serverId || busy) return;
    setError('');
    setResult(null);
    setBusy(true);
    try {
      const answer = await cloudClient.inviteMember(serverId, text);
      setResult({ code: String(answer?.invite_code ?? ''), expireAt: String(answer?.expire_at ?? '') });
      setInputValue('');
      onInvited();
    } catch (e) {
      setError(errorText(e, '邀请失败'));
    } finally {
      setBusy(false);
    }
  };

  const close = () => {
    setOpen(false);
    setInputValue('');
    setError('');
    setResult(null);
  };

  return { open, show: () => setOpen(true), close, input, setInput, busy, error, result, send };
}

/** The expiry in the Chinese date-time form. */
export function expiryText(expireAt: string): string {
  const d = new Date(expireAt);
  return Number.isNaN(d.getTime()) ? expireAt : d.toLocaleString('zh-CN', { hour12: false });
}
