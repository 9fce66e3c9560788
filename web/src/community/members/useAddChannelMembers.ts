// The add-members dialog's work: load the user's friends and bots, ask the cloud which of them are
// in the conversation already, and add the chosen others in one request. Its state outlives a
// closing of the dialog; every opening loads again.
import { useEffect, useState } from 'react';
import { cloudClient } from '../../cloud';
import { showToast } from '../../frame';
import { errorText } from '../../shared';
import { useAppStore } from '../../store';
import { loadPickOptions } from '../people/loadPickOptions';
import { allBotIds, toggled, type DeviceBotGroup, type FriendOption } from '../people/pickOptions';
import type { PickerTab } from '../people/PeoplePicker';
import { checkedAmong, newIds } from './addMembers';

export function useAddChannelMembers(isOpen: boolean, channelId: string, onClose: () => void, onSuccess?: () => void) {
  const userId = useAppStore((s) => (s.serverUser ? String(s.serverUser.id) : ''));
  const [friends, setFriends] = useState<FriendOption[]>([]);
  const [botGroups, setBotGroups] = useState<DeviceBotGroup[]>([]);
  const [existingFriends, setExistingFriends] = useState<Set<string>>(() => new Set());
  const [existingBots, setExistingBots] = useState<Set<string>>(() => new Set());
  const [selectedFriends, setSelectedFriends] = useState<Set<string>>(() => new Set());
  const [selectedBots, setSelectedBots] = useState<Set<string>>(() => new Set());
  const [friendSearch, setFriendSearch] = useState('');
  const [botSearch, setBotSearch] = useState('');
  const [tab, setTab] = useState<PickerTab>('friends');
  const [loading, setLoading] = useState(false);
  const [adding, setAdding] = useState(false);

  useEffect(() => {
    if (!isOpen || !userId) return;
    let live = true;
    setLoading(true);
    void (async () => {
      const machineHash = useAppStore.getState().deviceInfo?.machineHash ?? '';
      const loaded = await loadPickOptions(userId, machineHash);
      if (!live) return;
      if (loaded.friends) setFriends(loaded.friends);
      if (loaded.botGroups) setBotGroups(loaded.botGroups);
      const userIds = loaded.friends?.map((f) => f.userId) ?? [];
      const botIds = loaded.botGroups ? allBotIds(loaded.botGroups) : [];
      try {
        const answer = await cloudClient.checkChannelMembers(channelId, { user_ids: userIds, bot_ids: botIds });
        if (!live) return;
        setExistingFriends(checkedAmong(answer, userIds));
        setExistingBots(checkedAmong(answer, botIds));
        setSelectedFriends(new Set());
        setSelectedBots(new Set());
      } catch (e) {
        console.error('Failed to check channel members:', e);
      }
      if (live) setLoading(false);
    })();
    return () => {
      live = false;
    };
  }, [isOpen, channelId, userId]);

  const newUserIds = newIds(selectedFriends, existingFriends);
  const newBotIds = newIds(selectedBots, existingBots);
  const count = newUserIds.length + newBotIds.length;

  const confirm = async () => {
    if (adding) return;
    if (count === 0) {
      onClose();
      return;
    }
    setAdding(true);
    try {
      await cloudClient.addChannelMembers(channelId, { user_ids: newUserIds, bot_ids: newBotIds, role_ids: [] });
      setExistingFriends((s) => new Set([...s, ...newUserIds]));
      setExistingBots((s) => new Set([...s, ...newBotIds]));
      onSuccess?.();
      onClose();
    } catch (e) {
      console.error('Failed to add channel members:', e);
      showToast(`添加失败：${errorText(e, '请重试')}`);
    } finally {
      setAdding(false);
    }
  };

  const toggleFriend = (id: string) => {
    if (!existingFriends.has(id)) setSelectedFriends((s) => toggled(s, id));
  };
  const toggleBot = (id: string) => {
    if (!existingBots.has(id)) setSelectedBots((s) => toggled(s, id));
  };

  return {
    friends,
    botGroups,
    existingFriends,
    existingBots,
    selectedFriends,
    selectedBots,
    toggleFriend,
    toggleBot,
    friendSearch,
    setFriendSearch,
    botSearch,
    setBotSearch,
    tab,
    setTab,
    loading,
    adding,
    count,
    confirm,
  };
}
