// What the friends page does: load both lists, and the menu actions. Each answers whether the cloud
// agreed; failures are logged and shown as the page's toasts.
import { cloudClient } from '../../cloud';
import { showToast } from '../../frame';
import { errorText, textOf } from '../../shared';
import { useAppStore } from '../../store';
import { toBlockedEntries, toFriendEntries, type BlockedEntry, type FriendEntry } from './friendEntries';

export async function loadFriendsAndBlocked(userId: string): Promise<{ friends: FriendEntry[]; blocked: BlockedEntry[] }> {
  const [friends, blocked] = await Promise.all([
    cloudClient.getFriends(userId).catch(() => []),
    cloudClient.getBlockedUsers(userId).catch(() => []),
  ]);
  return { friends: toFriendEntries(friends), blocked: toBlockedEntries(blocked) };
}

/** Opens the direct message with the friend and closes the settings dialog on it. */
export async function messageFriend(friend: FriendEntry): Promise<void> {
  if (!useAppStore.getState().serverUser) return;
  try {
    const answer = await cloudClient.sendFriendDM(friend.userId);
    const dmId = textOf(answer?.dm_id);
    if (!dmId) throw new Error('获取 DM 失败');
    const s = useAppStore.getState();
    s.setCurrentChannel(dmId);
    s.setDmMode(true);
    s.setUserSettingsOpen(false);
  } catch (e) {
    console.error('[SendDM] Failed:', e);
    showToast(errorText(e, '发送私信失败，请确认好友关系是否存在'));
  }
}

export async function unfriend(userId: string, friend: FriendEntry): Promise<boolean> {
  try {
    if (friend.friendshipId) await cloudClient.deleteFriend(userId, friend.friendshipId);
    else if (friend.userId || friend.id) await cloudClient.deleteFriend(friend.userId || friend.id);
    else throw new Error('No friend identifier');
    return true;
  } catch (e) {
    console.error('Unfriend failed:', e);
    showToast('操作失败，请重试');
    return false;
  }
}

export async function block(userId: string, friend: FriendEntry): Promise<boolean> {
  try {
    await cloudClient.blockUser(userId, friend.userId);
    return true;
  } catch (e) {
    console.error('Block failed:', e);
    showToast('操作失败，请重试');
    return false;
  }
}

export async function unblock(userId: string, person: BlockedEntry): Promise<boolean> {
  try {
    await cloudClient.unblockUser(userId, person.id);
    return true;
  } catch (e) {
    console.error('Unblock failed:', e);
    showToast('操作失败，请重试');
    return false;
  }
}
