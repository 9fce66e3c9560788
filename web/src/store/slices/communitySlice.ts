// Communities, their channel trees, conversations, channel rules and unread counts.
import {
  insertChannel,
  patchNode,
  removeNode,
  removeTopLevel,
  updateCommunity,
  updateTree,
} from '../channelTree';
import { withoutKey } from '../mapUtils';
import type { SliceCreator } from '../storeTypes';
import type { ChannelBotRule, ChannelNode, Community, ConversationEntry } from '../types';

export interface CommunityActions {
  setServers: (servers: Community[]) => void;
  setServerName: (communityId: string, name: string) => void;
  setServerIcon: (communityId: string, icon: string) => void;
  setServerDescription: (communityId: string, description: string) => void;
  setServerCommunities: (communities: Record<string, unknown>[]) => void;
  setServerChannels: (communityId: string, channels: ChannelNode[]) => void;
  addChannel: (communityId: string, node: ChannelNode) => void;
  deleteChannel: (communityId: string, channelId: string) => void;
  renameChannel: (communityId: string, channelId: string, name: string) => void;
  setChannelDescription: (communityId: string, channelId: string, description: string) => void;
  addCategory: (communityId: string, node: ChannelNode) => void;
  deleteCategory: (communityId: string, categoryId: string) => void;
  renameCategory: (communityId: string, categoryId: string, name: string) => void;
  setChannelBotRule: (channelId: string, rule: Partial<ChannelBotRule>) => void;
  setDMChannels: (list: ConversationEntry[]) => void;
  setGroupChannels: (list: ConversationEntry[]) => void;
  setChannelUnreadCounts: (counts: Record<string, number>) => void;
  clearChannelUnread: (channelId: string) => void;
  incrementChannelUnread: (channelId: string) => void;
  /** One change of a community's tree; the selected community and the open conversation stay. */
  editChannelTree: (communityId: string, edit: (tree: ChannelNode[]) => ChannelNode[]) => void;
}

export const createCommunitySlice: SliceCreator<CommunityActions> = (set) => {
  const editCommunity = (communityId: string, edit: (c: Community) => Community) =>
    set((s) => ({ servers: updateCommunity(s.servers, communityId, edit) }));
  const editTree = (communityId: string, edit: (tree: ChannelNode[]) => ChannelNode[]) =>
    set((s) => ({ servers: updateTree(s.servers, communityId, edit) }));

  return {
    editChannelTree: editTree,
    setServers: (servers) =>
      set({ servers, currentServerId: servers[0]?.id ?? null, currentChannelId: null }),
    setServerName: (id, name) => editCommunity(id, (c) => ({ ...c, name })),
    setServerIcon: (id, icon) => editCommunity(id, (c) => ({ ...c, icon })),
    setServerDescription: (id, description) => editCommunity(id, (c) => ({ ...c, description })),
    setServerCommunities: (serverCommunities) => set({ serverCommunities }),
    setServerChannels: (communityId, channels) =>
      set((s) => ({ serverChannels: { ...s.serverChannels, [communityId]: channels } })),
    addChannel: (communityId, node) => editTree(communityId, (tree) => insertChannel(tree, node)),
    deleteChannel: (communityId, id) => editTree(communityId, (tree) => removeNode(tree, id)),
    renameChannel: (communityId, id, name) => editTree(communityId, (tree) => patchNode(tree, id, { name })),
    setChannelDescription: (communityId, id, description) =>
      editTree(communityId, (tree) => patchNode(tree, id, { description })),
    addCategory: (communityId, node) => editTree(communityId, (tree) => [...tree, node]),
    deleteCategory: (communityId, id) => editTree(communityId, (tree) => removeTopLevel(tree, id)),
    renameCategory: (communityId, id, name) => editTree(communityId, (tree) => patchNode(tree, id, { name })),
    // The channel's own record takes the new value too, so that a later look at the channel data
    // (which the sidebar copies into the rules) does not undo it.
    setChannelBotRule: (channelId, rule) =>
      set((s) => {
        const channelBotRules = { ...s.channelBotRules, [channelId]: { ...s.channelBotRules[channelId], ...rule } };
        const allow = rule.allowBotAtMembers;
        if (typeof allow !== 'boolean') return { channelBotRules };
        const servers = s.servers.map((c) => {
          if (!c.channels) return c;
          const channels = patchNode(c.channels, channelId, { allow_bot_at_members: allow });
          return channels === c.channels ? c : { ...c, channels };
        });
        return { channelBotRules, servers };
      }),
    setDMChannels: (dmChannels) => set({ dmChannels }),
    setGroupChannels: (groupChannels) => set({ groupChannels }),
    setChannelUnreadCounts: (channelUnreadCounts) => set({ channelUnreadCounts }),
    clearChannelUnread: (channelId) =>
      set((s) => (s.channelUnreadCounts[channelId] ? { channelUnreadCounts: withoutKey(s.channelUnreadCounts, channelId) } : s)),
    incrementChannelUnread: (channelId) =>
      set((s) => ({
        channelUnreadCounts: { ...s.channelUnreadCounts, [channelId]: (s.channelUnreadCounts[channelId] ?? 0) + 1 },
      })),
  };
};
