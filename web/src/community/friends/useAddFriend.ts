// The add-friend dialog's state and work: find one user, send a request with a note, and withdraw
// requests sent from here under the id the cloud gave them. The state lives as long as the host.
import { useEffect, useRef, useState } from 'react';
import { cloudClient } from '../../cloud';
import { errorText, textOf } from '../../shared';
import { useAppStore } from '../../store';
import { clipNote, pendingRequestTo, requestIdOf, sendFailureText, type SentRequest } from './sentRequests';

export interface FoundUser {
  id: string;
  name: string;
  avatar: string | null;
}

const BANNER_MS = 3000;

/** The cloud id of a request whose answer named none: looked up among the user's sent requests. */
async function resolveRequestId(request: SentRequest, userId: string): Promise<string> {
  if (request.id) return request.id;
  return pendingRequestTo(await cloudClient.getSentFriendRequests(userId), request.to_user_id);
}

export function useAddFriend() {
  const [search, setSearch] = useState('');
  const [result, setResult] = useState<FoundUser | null>(null);
  const [searching, setSearching] = useState(false);
  const [sending, setSending] = useState(false);
  const [note, setNoteRaw] = useState('');
  const [error, setError] = useState('');
  const [banner, setBanner] = useState(false);
  const [sent, setSent] = useState<SentRequest[]>([]);
  const bannerTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(bannerTimer.current), []);

  const runSearch = async () => {
    if (!search.trim() || searching) return;
    setSearching(true);
    setError('');
    setResult(null);
    try {
      const users = await cloudClient.searchUsers(search);
      const first = Array.isArray(users) ? users[0] : undefined;
      if (first) setResult({ id: textOf(first.id), name: textOf(first.username), avatar: first.avatar ? String(first.avatar) : null });
      else setError('未找到该用户');
    } catch (e) {
      console.error('Search failed:', e);
      setError('搜索失败，请重试');
    } finally {
      setSearching(false);
    }
  };

  const send = async () => {
    if (!result || sending) return;
    setSending(true);
    setError('');
    try {
      const answer = await cloudClient.sendFriendRequest(result.id, note);
      setBanner(true);
      clearTimeout(bannerTimer.current);
      bannerTimer.current = setTimeout(() => setBanner(false), BANNER_MS);
      const now = Date.now();
      setSent((list) => [
        ...list,
        {
          id: requestIdOf(answer),
          key: `${now}-${result.id}`,
          to_user_id: result.id,
          to_user_name: result.name,
          to_user_avatar: result.avatar,
          message: note,
          created_at: new Date(now).toISOString(),
        },
      ]);
      setResult(null);
      setSearch('');
      setNoteRaw('');
    } catch (e) {
      console.error('Send request failed:', e);
      setError(sendFailureText(errorText(e, '')));
    } finally {
      setSending(false);
    }
  };

  const withdraw = async (request: SentRequest) => {
    const user = useAppStore.getState().serverUser;
    if (!user) return;
    const userId = String(user.id);
    try {
      const id = await resolveRequestId(request, userId);
      if (!id) throw new Error('request id unknown');
      await cloudClient.cancelFriendRequest(id, userId);
      setSent((list) => list.filter((q) => q.key !== request.key));
    } catch (e) {
      console.error('Cancel request failed:', e);
      setError('取消请求失败，请重试');
    }
  };

  return { search, setSearch, result, searching, sending, note, setNote: (t: string) => setNoteRaw(clipNote(t)), error, banner, sent, runSearch, send, withdraw };
}
