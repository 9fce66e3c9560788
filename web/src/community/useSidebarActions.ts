// What the sidebar's menus do beyond opening dialogs: copying ids, dissolving or leaving a
// community, and the two view buttons of the bottom bar.
import { useCallback } from 'react';
import { cloudClient } from '../cloud';
import { showToast } from '../frame';
import { errorText } from '../shared';
import { useAppStore, type Community } from '../store';
import { firstTopLevelChannel } from './channelList';

export async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch (e) {
    console.warn('[Sidebar] clipboard write failed:', e);
    return false;
  }
}

/** Dissolves the community (owner); true when the cloud accepted it. `logName` names it in the log. */
export async function dissolveCommunity(community: Community, logName = 'community'): Promise<boolean> {
  try {
    await cloudClient.deleteCommunity(community.id);
  } catch (e) {
    console.error(`[diag] Failed to delete ${logName}:`, e);
    showToast(`解散失败：${errorText(e)}`);
    return false;
  }
  const { servers, setServers } = useAppStore.getState();
  setServers(servers.filter((c) => c.id !== community.id));
  return true;
}

/** Leaves the community; true when the cloud accepted it. */
export async function leaveCommunity(community: Community, userId: string): Promise<boolean> {
  try {
    await cloudClient.leaveCommunity(community.id, userId);
  } catch (e) {
    console.error('[Sidebar] Failed to leave community:', e);
    showToast('退出失败，请重试');
    return false;
  }
  const { servers, setServers } = useAppStore.getState();
  setServers(servers.filter((c) => c.id !== community.id));
  return true;
}

/** "群组": back to the community view, reopening the last community channel when there is one. */
export function showCommunityView(): void {
  const s = useAppStore.getState();
  if (s.dmMode) s.setLastDMChannelId(s.currentChannelId);
  s.setDmMode(false);
  s.setViewMode('channels');
  if (s.lastCommunityChannelId) {
    s.setCurrentChannel(s.lastCommunityChannelId);
    return;
  }
  const community = s.servers.find((c) => c.id === s.currentServerId) ?? s.servers[0];
  const first = firstTopLevelChannel(community);
  if (first) s.setCurrentChannel(String(first.id));
}

/** "消息": into message mode (opening the last conversation, else the newest), or out of it. */
export function toggleMessageView(): void {
  const s = useAppStore.getState();
  if (s.dmMode) {
    s.setLastDMChannelId(s.currentChannelId);
    s.setDmMode(false);
    return;
  }
  s.setLastCommunityChannelId(s.currentChannelId);
  const conversations = [...s.dmChannels, ...s.groupChannels].sort(
    (a, b) => (b.lastMessageAt ?? 0) - (a.lastMessageAt ?? 0),
  );
  const last = s.lastDMChannelId ? conversations.find((c) => c.id === s.lastDMChannelId) : undefined;
  const open = last ?? conversations[0];
  if (open) s.setCurrentChannel(open.id);
  s.setDmMode(true);
}

export function useSidebarActions() {
  return {
    copyText: useCallback((text: string) => void copyText(text), []),
    showCommunityView: useCallback(showCommunityView, []),
    toggleMessageView: useCallback(toggleMessageView, []),
    inviteFriends: useCallback(() => showToast('邀请好友功能开发中', 'info'), []),
    signOut: useCallback(signOut, []),
  };
}

/** "退出登录": the signed-in user and token are dropped; the frame shows its login screen. */
export function signOut(): void {
  cloudClient.clearToken();
  useAppStore.getState().clearServerAuth();
}
