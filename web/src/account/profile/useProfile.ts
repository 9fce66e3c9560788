// The profile page's work: loading the profile, the avatar choice, status and saving.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient } from '../../cloud';
import { showToast } from '../../frame';
import { useAppStore, type UserStatus } from '../../store';
import { errorText } from '../../shared';
import { FAILED, LOADING, ready, type Loaded } from '../loadState';
import { patchServerUser, putUserAvatar } from '../userAvatar';

export const STATUS_CHOICES: { value: UserStatus; label: string }[] = [
  { value: 'online', label: '在线' },
  { value: 'busy', label: '忙碌' },
  { value: 'idle', label: '离开' },
  { value: 'invisible', label: '隐身' },
];

const SAVED_NOTICE_MS = 2000;

const isStatus = (v: unknown): v is UserStatus => STATUS_CHOICES.some((c) => c.value === v);

export type AvatarNotice = 'none' | 'pending' | 'saved';

export function useProfile(userId: string) {
  const user = useAppStore((s) => s.serverUser);
  const status = useAppStore((s) => s.userStatus);
  const [name, setName] = useState(user?.username || '用户');
  const [bio, setBio] = useState('');
  // The introduction and status come from the cloud; until they are in, saving would overwrite
  // them with what the page does not know.
  const [profile, setProfile] = useState<Loaded<true>>(LOADING);
  const [loadRound, setLoadRound] = useState(0);
  const [pendingAvatar, setPendingAvatar] = useState<string | null>(null);
  const [avatarNotice, setAvatarNotice] = useState<AvatarNotice>('none');
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState('');
  const savedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latestPick = useRef<string | null>(null);

  useEffect(() => {
    if (!userId) return;
    let live = true;
    setProfile(LOADING);
    cloudClient
      .getUserProfile(userId)
      .then((answer) => {
        if (!live) return;
        if (answer && typeof answer.bio === 'string') setBio(answer.bio);
        if (answer && isStatus(answer.status)) useAppStore.getState().setUserStatus(answer.status);
        setProfile(ready(true));
      })
      .catch((err: unknown) => {
        console.warn('[ProfilePage] getUserProfile failed:', err);
        if (live) setProfile(FAILED);
      });
    return () => {
      live = false;
    };
  }, [userId, loadRound]);

  const retryLoad = useCallback(() => setLoadRound((n) => n + 1), []);

  useEffect(
    () => () => {
      if (savedTimer.current) clearTimeout(savedTimer.current);
    },
    [],
  );

  /**
   * A picked avatar shows at once and is sent right away. Once the cloud has it, it is saved (and
   * not sent again); while it is not, saving the profile sends it with the rest.
   */
  const pickAvatar = useCallback(
    (url: string) => {
      latestPick.current = url;
      setPendingAvatar(url);
      setAvatarNotice('pending');
      putUserAvatar(userId, url)
        .then((avatar) => {
          patchServerUser({ avatar });
          if (latestPick.current !== url) return; // a newer pick is on its way
          latestPick.current = null;
          setPendingAvatar(null);
          setAvatarNotice('saved');
        })
        .catch((err: unknown) => console.warn('[ProfilePage] avatar update failed:', err));
    },
    [userId],
  );

  const setStatus = useCallback((next: UserStatus) => useAppStore.getState().setUserStatus(next), []);

  const canSave = profile.state === 'ready' && !saving;

  const save = useCallback(async () => {
    if (!canSave) return;
    setSaving(true);
    setError('');
    try {
      let avatar = useAppStore.getState().serverUser?.avatar;
      if (pendingAvatar) avatar = await putUserAvatar(userId, pendingAvatar);
      await cloudClient.updateUserProfile(userId, { username: name, status, bio });
      await cloudClient.heartbeat(userId, status);
      useAppStore.getState().refreshMembers();
      patchServerUser({ username: name, ...(avatar ? { avatar } : {}) });
      if (pendingAvatar) setAvatarNotice('saved');
      latestPick.current = null;
      setPendingAvatar(null);
      setSaved(true);
      showToast('保存成功', 'success');
      if (savedTimer.current) clearTimeout(savedTimer.current);
      savedTimer.current = setTimeout(() => setSaved(false), SAVED_NOTICE_MS);
    } catch (err) {
      // One error line in the form; no toast beside it.
      setError(errorText(err, '保存失败'));
    } finally {
      setSaving(false);
    }
  }, [bio, canSave, name, pendingAvatar, status, userId]);

  return {
    name,
    setName,
    bio,
    setBio,
    status,
    setStatus,
    profile,
    retryLoad,
    avatar: pendingAvatar ?? user?.avatar ?? '',
    avatarNotice,
    pickAvatar,
    save,
    canSave,
    saving,
    saved,
    error,
  };
}
