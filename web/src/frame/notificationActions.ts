// What the notification panel's buttons do: the cloud first (for a logged-in user), then the store.
import { cloudClient } from '../cloud';
import { useAppStore, type AppNotification } from '../store';
import { askConfirm } from './confirm';
import { FRIEND_REQUEST } from './notificationView';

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

/**
 * "清空": the cloud's clear also deletes friend requests nobody has answered, which then cannot
 * be accepted or refused any more; with such requests in the list the user is asked first.
 * Answers whether the list was cleared.
 */
export async function clearNotificationsAsking(): Promise<boolean> {
  const pending = useAppStore.getState().notifications.filter((n) => n.type === FRIEND_REQUEST).length;
  if (pending > 0) {
    const sure = await askConfirm({
      title: '清空通知',
      message: `清空会同时删除 ${pending} 条未处理的好友请求，删除后无法再同意或拒绝。\n确定清空吗？`,
      confirmText: '清空',
      danger: true,
    });
    if (!sure) return false;
  }
  await clearNotifications();
  return true;
}
