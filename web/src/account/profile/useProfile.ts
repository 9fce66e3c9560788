// The profile page's work: loading the profile, the avatar choice, status and saving.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient } from '../../cloud';
import { showToast } from '../../frame';
import { useAppStore, type UserStatus } from '../../store';
import { errorText } from '../../shared';
import { patchServerUser, putUserAvatar } from '../userAvatar';

export const STATUS_CHOICES: { value: UserStatus; label: string }[] = [
  { value: 'online', label: '在线' },
  { value: 'busy', label: '忙碌' },
  { value: 'idle', label: '离开' },
  { value: 'invisible', label: '隐身' },
];

const SAVED_NOTICE_MS = 2000;

const isStatus = (v: unknown): v is UserStatus => STATUS_CHOICES.some((c) => c.value === v);

export function useProfile(userId: string) {
  const user = useAppStore((s) => s.serverUser);
  const status = useAppStore((s) => s.userStatus);
  const [name, setName] = useState(user?.username || '用户');
  const [bio, setBio] = useState('');
  const [pendingAvatar, setPendingAvatar] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState('');
  const savedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    if (!userId) return;
    let live = true;
    cloudClient
      .getUserProfile(userId)
      .then((profile) => {
        if (!live || !profile) return;
        if (typeof profile.bio === 'string') setBio(profile.bio);
        if (isStatus(profile.status)) useAppStore.getState().setUserStatus(profile.status);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [userId]);

  useEffect(
    () => () => {
      if (savedTimer.current) clearTimeout(savedTimer.current);
    },
    [],
  );

  /** A picked avatar shows at once and is sent right away; saving sends it again with the profile. */
  const pickAvatar = useCallback(
    (url: string) => {
      setPendingAvatar(url);
      putUserAvatar(userId, url)
        .then((avatar) => patchServerUser({ avatar }))
        .catch((err: unknown) => console.warn('[ProfilePage] avatar update failed:', err));
    },
    [userId],
  );

  const setStatus = useCallback((next: UserStatus) => useAppStore.getState().setUserStatus(next), []);

  const save = useCallback(async () => {
    if (saving) return;
    setSaving(true);
    setError('');
    try {
      let avatar = useAppStore.getState().serverUser?.avatar;
      if (pendingAvatar) avatar = await putUserAvatar(userId, pendingAvatar);
      await cloudClient.updateUserProfile(userId, { username: name, status, bio });
      await cloudClient.heartbeat(userId, status);
      useAppStore.getState().refreshMembers();
      patchServerUser({ username: name, ...(avatar ? { avatar } : {}) });
      setPendingAvatar(null);
      setSaved(true);
      showToast('保存成功', 'success');
      if (savedTimer.current) clearTimeout(savedTimer.current);
      savedTimer.current = setTimeout(() => setSaved(false), SAVED_NOTICE_MS);
    } catch (err) {
      const text = errorText(err, '保存失败');
      setError(text);
      showToast(text, 'error');
    } finally {
      setSaving(false);
    }
  }, [bio, name, pendingAvatar, saving, status, userId]);

  return {
    name,
    setName,
    bio,
    setBio,
    status,
    setStatus,
    avatar: pendingAvatar ?? user?.avatar ?? '',
    avatarPending: pendingAvatar !== null,
    pickAvatar,
    save,
    saving,
    saved,
    error,
  };
}
