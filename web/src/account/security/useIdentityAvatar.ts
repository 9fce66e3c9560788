// Saves the avatar picked on the identity card: the cloud first, then the logged-in user in the
// store (with the cloud's answer, else the path that was sent). A failure is only logged.
import { useCallback } from 'react';
import { cloudClient } from '../../cloud';
import { useAppStore } from '../../store';
import { cloudAvatarPath } from '../avatarPath';

export function useIdentityAvatar(userId: string): (url: string) => Promise<void> {
  return useCallback(
    async (url: string) => {
      try {
        const answer = await cloudClient.updateUserAvatar(userId, cloudAvatarPath(url));
        const current = useAppStore.getState().serverUser;
        if (current) useAppStore.setState({ serverUser: { ...current, avatar: answer?.avatar || cloudAvatarPath(url) } });
      } catch (err) {
        console.warn('[AccountSection] avatar update failed:', err);
      }
    },
    [userId],
  );
}
