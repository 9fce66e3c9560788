// How a notification reads in the bell's panel and dialog.
import { localDateTime, textOf } from '../shared';
import type { AppNotification } from '../store';
import { absoluteAvatarUrl } from './avatarUrl';

export const FRIEND_REQUEST = 'friend_request';

export function unreadCount(list: readonly AppNotification[]): number {
  return list.filter((n) => !n.isRead).length;
}

export function badgeText(count: number): string {
  return count > 99 ? '99+' : String(count);
}

export interface NotificationView {
  isFriendRequest: boolean;
  name: string;
  initial: string;
  avatarUrl: string | null;
  text: string;
  time: string;
}

/** The creation time in the user's date-time form. */
export const formatTime = localDateTime;

export function viewOf(n: AppNotification): NotificationView {
  const message = textOf(n.data?.message);
  const time = formatTime(n.createdAt || n.data?.created_at);
  if (n.type !== FRIEND_REQUEST) {
    return { isFriendRequest: false, name: '系统通知', initial: '?', avatarUrl: null, text: message || '系统通知', time };
  }
  const name = textOf(n.data?.from_user_name);
  const avatar = textOf(n.data?.from_user_avatar);
  return {
    isFriendRequest: true,
    name,
    initial: name ? name.charAt(0).toUpperCase() : '?',
    avatarUrl: avatar ? absoluteAvatarUrl(avatar) : null,
    text: message || '请求添加你为好友',
    time,
  };
}
