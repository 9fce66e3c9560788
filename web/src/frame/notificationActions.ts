// What the notification panel's buttons do: the cloud first (for a logged-in user), then the store.
import { cloudClient } from '../cloud';
import { useAppStore, type AppNotification } from '../store';

function userId(): string | null {
  return useAppStore.getState().serverUser?.id ?? null;
}

/** Deletes one notification in the cloud (a failure is ignored) and in the store. */
export async function deleteNotification(n: AppNotification): Promise<void> {
  const uid = userId();
  if (uid) {
    try {
      await cloudClient.deleteNotification(uid, n.id);
    } catch (e) {
      console.warn('[Notifications] delete failed:', e);
    }
  }
  useAppStore.getState().removeNotification(n.id);
}

/** Clears every notification in the cloud (a failure is ignored) and in the store. */
export async function clearNotifications(): Promise<void> {
  const uid = userId();
  if (uid) {
    try {
      await cloudClient.clearAllNotifications(uid);
    } catch (e) {
      console.warn('[Notifications] clear failed:', e);
    }
  }
  useAppStore.getState().clearNotifications();
}
