// The channel settings' work: the selected tab (kept while closed), the name and description being
// edited and saving them, the bot rule, and deleting (owner) or leaving the channel.
import { useEffect, useState } from 'react';
import { cloudClient } from '../../cloud';
import { showToast } from '../../frame';
import { errorText } from '../../shared';
import { useAppStore, type Community } from '../../store';
import { channelSettingsGates } from '../adminGates';
import { findNode } from '../channelList';

export type ChannelTab = 'info' | 'members' | 'rules';

export interface ChannelSettingsTarget {
  isOpen: boolean;
  serverId: string;
  channelId: string;
  channelName: string;
  onClose: () => void;
}

/** The first top-level channel of type "group" of a community. */
const firstGroupChannel = (community: Community | undefined) => community?.channels.find((n) => n.type === 'group') ?? null;

export function useChannelSettings({ isOpen, serverId, channelId, channelName, onClose }: ChannelSettingsTarget) {
  const community = useAppStore((s) => s.servers.find((c) => c.id === serverId) ?? null);
  const allowBotAtMembers = useAppStore((s) => s.channelBotRules[channelId]?.allowBotAtMembers !== false);
  const userId = useAppStore((s) => s.serverUser?.id);
  const [tab, setTab] = useState<ChannelTab>('info');
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [saving, setSaving] = useState(false);
  const [askDelete, setAskDelete] = useState(false);
  const gates = channelSettingsGates(community);
  const node = findNode(community, channelId);
  const nodeDescription = typeof node?.description === 'string' ? node.description : '';

  useEffect(() => {
    if (!isOpen) return;
    setName(channelName);
    setDescription(nodeDescription);
  }, [isOpen, channelId, channelName, community, nodeDescription]);

  const save = async () => {
    const trimmed = name.trim();
    if (!trimmed || saving || !gates.canEdit) return;
    setSaving(true);
    try {
      await cloudClient.updateChannel(channelId, { name: trimmed, description });
      const s = useAppStore.getState();
      s.renameChannel(serverId, channelId, trimmed);
      s.setChannelDescription(serverId, channelId, description);
    } catch (e) {
      console.error('[diag] Failed to update channel:', e);
      showToast(`保存失败：${errorText(e)}`);
    } finally {
      setSaving(false);
    }
  };

  const flipRule = () => {
    if (!gates.canEdit) return;
    const next = !allowBotAtMembers;
    useAppStore.getState().setChannelBotRule(channelId, { allowBotAtMembers: next });
    cloudClient.updateChannel(channelId, { allow_bot_at_members: next }).catch((e) => console.warn('[ChannelSettings] rule not saved:', e));
  };

  const reopenIfCurrent = (wasOpen: boolean) => {
    if (!wasOpen) return;
    const s = useAppStore.getState();
    const next = firstGroupChannel(s.servers.find((c) => c.id === serverId));
    if (next) s.setCurrentChannel(String(next.id));
  };

  const remove = async () => {
    const wasOpen = useAppStore.getState().currentChannelId === channelId;
    try {
      await cloudClient.deleteChannel(channelId);
      useAppStore.getState().deleteChannel(serverId, channelId);
      reopenIfCurrent(wasOpen);
    } catch (e) {
      console.error('[ChannelSettings] Failed to delete channel:', e);
      showToast(`删除频道失败：${errorText(e)}`);
    }
    setAskDelete(false);
    onClose();
  };

  const leave = async () => {
    if (userId === undefined || userId === null) return;
    const wasOpen = useAppStore.getState().currentChannelId === channelId;
    try {
      await cloudClient.removeChannelMember(channelId, String(userId));
      reopenIfCurrent(wasOpen);
    } catch (e) {
      console.error('[ChannelSettings] Failed to leave channel:', e);
      showToast(`退出频道失败：${errorText(e)}`);
    }
    onClose();
  };

  return {
    gates,
    tab,
    setTab,
    name,
    setName,
    description,
    setDescription,
    saving,
    save: () => void save(),
    allowBotAtMembers,
    flipRule,
    askDelete,
    setAskDelete,
    remove: () => void remove(),
    leave: () => void leave(),
  };
}
