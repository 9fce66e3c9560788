// The edit values of the section "社团资料" (name, description, icon), reset from the community
// record whenever it changes, and saving them: name and icon to the cloud, the description on
// this device's record only.
import { useEffect, useState } from 'react';
import { cloudClient } from '../../cloud';
import { showToast } from '../../frame';
import { errorText } from '../../shared';
import { useAppStore, type Community } from '../../store';

export function useCommunityProfile(community: Community | null) {
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [icon, setIcon] = useState('');
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    setName(community?.name ?? '');
    setDescription(community?.description ?? '');
    setIcon(community?.icon ?? '');
  }, [community]);

  const save = async () => {
    const trimmed = name.trim();
    if (!community || !trimmed || saving) return;
    setSaving(true);
    try {
      await cloudClient.updateCommunity(community.id, icon ? { name: trimmed, avatar: icon } : { name: trimmed });
      const s = useAppStore.getState();
      s.setServerName(community.id, trimmed);
      s.setServerDescription(community.id, description.trim());
      if (icon) s.setServerIcon(community.id, icon);
    } catch (e) {
      console.error('Failed to update server:', e);
      showToast(`保存失败：${errorText(e)}`);
    } finally {
      setSaving(false);
    }
  };

  return { name, setName, description, setDescription, icon, setIcon, saving, save };
}
