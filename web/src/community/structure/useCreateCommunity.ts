// The create-or-join dialog's state and work. Its face stays between openings; closing clears the
// name, the code, the error and the chosen picture.
import { useState } from 'react';
import { cloudClient } from '../../cloud';
import { errorText } from '../../shared';
import { useAppStore } from '../../store';
import { reloadCommunities } from './reloadCommunities';
import { randomTeamAvatar } from './teamAvatar';

export type CommunityFace = 'none' | 'create' | 'join';

export function useCreateCommunity(onClose: () => void) {
  const [face, setFace] = useState<CommunityFace>('none');
  const [name, setName] = useState('');
  const [code, setCode] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [avatar, setAvatar] = useState<string | null>(null);
  const [pickerOpen, setPickerOpen] = useState(false);

  const close = () => {
    setName('');
    setCode('');
    setError('');
    setAvatar(null);
    onClose();
  };

  const startCreate = () => {
    setFace('create');
    if (!avatar) setAvatar(randomTeamAvatar());
  };

  const back = () => {
    setFace('none');
    setName('');
    setCode('');
  };

  const create = async () => {
    const trimmed = name.trim();
    if (!trimmed || busy) return;
    const user = useAppStore.getState().serverUser;
    if (!user) {
      setError('请先登录');
      return;
    }
    setBusy(true);
    setError('');
    try {
      await cloudClient.createCommunity(trimmed, avatar ?? '', String(user.id));
      await reloadCommunities(String(user.id));
      setName('');
      onClose();
    } catch (e) {
      setError(errorText(e, '创建失败'));
    } finally {
      setBusy(false);
    }
  };

  // Joining by invite code is not offered by the cloud yet.
  const join = () => {
    if (code.trim()) setError('加入功能开发中');
  };

  return { face, startCreate, startJoin: () => setFace('join'), back, name, setName, code, setCode, error, busy, avatar, setAvatar, pickerOpen, setPickerOpen, create, join, close };
}

export type CreateCommunityState = ReturnType<typeof useCreateCommunity>;
