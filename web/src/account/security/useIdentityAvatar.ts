// Saves the avatar picked on the identity card: the cloud first, then the logged-in user in the
// store (with the cloud's answer, else the path that was sent). A failure is only logged.
import { useCallback } from 'react';
import { patchServerUser, putUserAvatar } from '../userAvatar';

export function useIdentityAvatar(userId: string): (url: string) => Promise<void> {
  return useCallback(
    async (url: string) => {
      try {
        patchServerUser({ avatar: await putUserAvatar(userId, url) });
      } catch (err) {
        console.warn('[AccountSection] avatar update failed:', err);
      }
    },
    [userId],
  );
}
