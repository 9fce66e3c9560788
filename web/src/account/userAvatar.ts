// The logged-in user's avatar and profile fields: sent to the cloud, then patched into the store.
import { cloudClient } from '../cloud';
import { useAppStore } from '../store';
import { cloudAvatarPath } from './avatarPath';

/** Sends the picked avatar; answers the cloud's avatar, else the path that was sent. */
export async function putUserAvatar(userId: string, url: string): Promise<string> {
  const answer = await cloudClient.updateUserAvatar(userId, cloudAvatarPath(url));
  return answer?.avatar || cloudAvatarPath(url);
}

/** Merges the fields into the logged-in user; nothing happens while nobody is logged in. */
export function patchServerUser(patch: { username?: string; avatar?: string }): void {
  const current = useAppStore.getState().serverUser;
  if (current) useAppStore.setState({ serverUser: { ...current, ...patch } });
}
