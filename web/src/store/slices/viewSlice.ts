// What is open and shown: selection, sidebar modes, dialogs, drafts, member column, paging flags.
import { closedSecretPrompt } from '../state';
import type { SliceCreator } from '../storeTypes';
import type { AddMembersModalState, MemberEntry, SecretPrompt, StoredMessage } from '../types';

export interface MemberAvatarSource {
  user_id: string;
  avatar?: string | null;
}

export interface ViewActions {
  setCurrentServer: (id: string | null) => void;
  setCurrentChannel: (id: string | null) => void;
  setViewMode: (mode: string) => void;
  setLastDMChannelId: (id: string | null) => void;
  setLastCommunityChannelId: (id: string | null) => void;
  setDmMode: (on: boolean) => void;
  setUserSettingsOpen: (open: boolean, section?: string) => void;
  setAddMembersModal: (modal: AddMembersModalState) => void;
  setSecretPrompt: (prompt: SecretPrompt | null) => void;
  setQuotedMessage: (message: StoredMessage | null) => void;
  clearQuotedMessage: () => void;
  setDraft: (channelId: string, text: string) => void;
  toggleCategoryCollapse: (id: string) => void;
  setMembers: (members: MemberEntry[]) => void;
  refreshMembers: () => void;
  toggleMemberSidebar: () => void;
  setMemberAvatars: (channelId: string, members: readonly MemberAvatarSource[]) => void;
  setSyncHasMore: (on: boolean) => void;
  setSyncLoadingMore: (on: boolean) => void;
  setSyncHasMoreOld: (on: boolean) => void;
  setCurrentUserPermissionLevel: (level: number) => void;
}

export const createViewSlice: SliceCreator<ViewActions> = (set) => ({
  setCurrentServer: (currentServerId) => set({ currentServerId }),
  setCurrentChannel: (currentChannelId) => set({ currentChannelId }),
  setViewMode: (viewMode) => set({ viewMode }),
  setLastDMChannelId: (lastDMChannelId) => set({ lastDMChannelId }),
  setLastCommunityChannelId: (lastCommunityChannelId) => set({ lastCommunityChannelId }),
  setDmMode: (dmMode) => set({ dmMode }),
  setUserSettingsOpen: (open, section) =>
    set({ userSettingsOpen: open, userSettingsDefaultSection: section || 'profile' }),
  setAddMembersModal: (addMembersModal) => set({ addMembersModal }),
  setSecretPrompt: (prompt) => set({ secretPrompt: prompt ?? closedSecretPrompt() }),
  setQuotedMessage: (quotedMessage) => set({ quotedMessage }),
  clearQuotedMessage: () => set({ quotedMessage: null }),
  setDraft: (channelId, text) => set((s) => ({ drafts: { ...s.drafts, [channelId]: text } })),
  toggleCategoryCollapse: (id) =>
    set((s) => ({
      collapsedCategories: s.collapsedCategories.includes(id)
        ? s.collapsedCategories.filter((c) => c !== id)
        : [...s.collapsedCategories, id],
    })),
  setMembers: (members) => set({ members }),
  refreshMembers: () => {
    console.log('[DEBUG] refreshMembers called, membersVersion will increase');
    set((s) => ({ membersVersion: s.membersVersion + 1 }));
  },
  toggleMemberSidebar: () => set((s) => ({ memberSidebarOpen: !s.memberSidebarOpen })),
  setMemberAvatars: (channelId, members) => {
    const avatars: Record<string, string> = {};
    for (const m of members) if (m.avatar) avatars[m.user_id] = m.avatar;
    set((s) => ({ memberAvatars: { ...s.memberAvatars, [channelId]: avatars } }));
  },
  setSyncHasMore: (syncHasMore) => set({ syncHasMore }),
  setSyncLoadingMore: (syncLoadingMore) => set({ syncLoadingMore }),
  setSyncHasMoreOld: (syncHasMoreOld) => set({ syncHasMoreOld }),
  setCurrentUserPermissionLevel: (currentUserPermissionLevel) => set({ currentUserPermissionLevel }),
});
