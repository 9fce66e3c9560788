// Notifications, newest first.
import type { SliceCreator } from '../storeTypes';
import type { AppNotification } from '../types';

export interface NotificationActions {
  addNotification: (notification: AppNotification) => void;
  removeNotification: (id: AppNotification['id']) => void;
  markAllNotificationsAsRead: () => void;
  clearNotifications: () => void;
}

export const createNotificationSlice: SliceCreator<NotificationActions> = (set) => ({
  addNotification: (notification) =>
    set((s) =>
      s.notifications.some((n) => n.id === notification.id)
        ? s
        : { notifications: [notification, ...s.notifications] },
    ),
  removeNotification: (id) => set((s) => ({ notifications: s.notifications.filter((n) => n.id !== id) })),
  markAllNotificationsAsRead: () =>
    set((s) => ({ notifications: s.notifications.map((n) => ({ ...n, isRead: true })) })),
  clearNotifications: () => set({ notifications: [] }),
});
