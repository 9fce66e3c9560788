// The user's notifications.
import type { CloudCore } from '../core';
import { del, path, put } from '../requestInit';
import type { CloudRecord } from '../types';

export const notificationsApi = (core: CloudCore) => ({
  getNotifications: (userId: string) => core.request<CloudRecord[]>(path`/api/notifications/${userId}`),
  markNotificationAsRead: (userId: string, notificationId: string | number) =>
    core.request<CloudRecord>(path`/api/notifications/${userId}/${notificationId}`, put()),
  markAllNotificationsAsRead: (userId: string) =>
    core.request<CloudRecord>(path`/api/notifications/${userId}/read-all`, put()),
  deleteNotification: (userId: string, notificationId: string | number) =>
    core.request<CloudRecord>(path`/api/notifications/${userId}/${notificationId}`, del()),
  clearAllNotifications: (userId: string) => core.request<CloudRecord>(path`/api/notifications/${userId}`, del()),
});
