// The state and work of the group creation dialog. It belongs to the conversation list: closing the
// dialog resets the name, the selections, the searches and the error, not the loaded lists or the tab.
import { useEffect, useState } from 'react';
import { cloudClient } from '../../cloud';
import { errorText, textOf } from '../../shared';
import { useAppStore, type ConversationEntry } from '../../store';
import { loadPickOptions } from '../people/loadPickOptions';
import { toggled, type DeviceBotGroup, type FriendOption } from '../people/pickOptions';
import type { PickerTab } from '../people/PeoplePicker';
import { clipGroupName, defaultGroupName, selectedNames } from './groupName';

export function useCreateGroup() {
  const userId = useAppStore((s) => (s.serverUser ? String(s.serverUser.id) : ''));
  const [open, setOpen] = useState(false);
  const [loading, setLoading] = useState(false);
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState('');
  const [name, setNameRaw] = useState('');
  const [tab, setTab] = useState<PickerTab>('friends');
  const [friendSearch, setFriendSearch] = useState('');
  const [botSearch, setBotSearch] = useState('');
  const [selectedFriends, setSelectedFriends] = useState<Set<string>>(() => new Set());
  const [selectedBots, setSelectedBots] = useState<Set<string>>(() => new Set());
  const [friends, setFriends] = useState<FriendOption[]>([]);
  const [botGroups, setBotGroups] = useState<DeviceBotGroup[]>([]);

  useEffect(() => {
    if (!open || !userId) return;
    let live = true;
    setLoading(true);
    const machineHash = useAppStore.getState().deviceInfo?.machineHash ?? '';
    void loadPickOptions(userId, machineHash, ' for group').then((loaded) => {
      if (!live) return;
      if (loaded.friends) setFriends(loaded.friends);
      if (loaded.botGroups) setBotGroups(loaded.botGroups);
      setLoading(false);
    });
    return () => {
      live = false;
    };
  }, [open, userId]);

  const reset = () => {
    setOpen(false);
    setNameRaw('');
    setSelectedFriends(new Set());
    setSelectedBots(new Set());
    setFriendSearch('');
    setBotSearch('');
    setError('');
  };

  const count = selectedFriends.size + selectedBots.size;

  const create = async () => {
    if (count === 0 || !userId || creating) return;
    setCreating(true);
    setError('');
    try {
      const memberIds = [...selectedFriends, ...selectedBots];
      const answer = await cloudClient.createGroup(userId, memberIds, name || undefined);
      const data = answer?.data as { id?: unknown } | undefined;
      const id = textOf(answer?.id ?? data?.id);
      const entry: ConversationEntry = {
        id,
        friendId: id,
        friendName: name || defaultGroupName(selectedNames(friends, botGroups, selectedFriends, selectedBots)),
        lastMessageAt: Date.now(),
        unreadCount: 0,
        member_count: memberIds.length + 1,
        creator_id: userId,
      };
      const s = useAppStore.getState();
      s.setGroupChannels([entry, ...s.groupChannels]);
      s.setCurrentChannel(id);
      s.setDmMode(true);
      reset();
    } catch (e) {
      setError(errorText(e, '创建群聊失败，请重试'));
    } finally {
      setCreating(false);
    }
  };

  return {
    open,
    show: () => setOpen(true),
    reset,
    loading,
    creating,
    error,
    name,
    setName: (text: string) => setNameRaw(clipGroupName(text)),
    tab,
    setTab,
    friendSearch,
    setFriendSearch,
    botSearch,
    setBotSearch,
    selectedFriends,
    selectedBots,
    toggleFriend: (id: string) => setSelectedFriends((s) => toggled(s, id)),
    toggleBot: (id: string) => setSelectedBots((s) => toggled(s, id)),
    friends,
    botGroups,
    count,
    create,
  };
}

export type CreateGroupState = ReturnType<typeof useCreateGroup>;
