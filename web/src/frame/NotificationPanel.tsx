// The list of notifications under the bell: mark all read, clear, delete one, open a friend request.
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { BellOff, CheckCheck, Trash2, UserPlus, X } from 'lucide-react';
import { useAppStore, type AppNotification } from '../store';
import { useEscapeLayer } from './escapeStack';
import { FriendRequestDialog } from './FriendRequestDialog';
import { clearNotificationsAsking, deleteNotification } from './notificationActions';
import { badgeText, unreadCount, viewOf } from './notificationView';
import './notifications.css';

export interface NotificationPanelProps {
  anchor: { top: number; right: number };
  onClose: () => void;
}

function Entry({ n, onOpen }: { n: AppNotification; onOpen: () => void }) {
  const v = viewOf(n);
  return (
    <li className={`notification${n.isRead ? '' : ' is-unread'}`}>
      <button type="button" className="notification__main" onClick={onOpen}>
        <span className="notification__avatar">
          {v.avatarUrl ? <img src={v.avatarUrl} alt="" /> : <span>{v.initial}</span>}
          {v.isFriendRequest ? (
            <span className="notification__kind">
              <UserPlus size={10} />
            </span>
          ) : null}
        </span>
        <span className="notification__body">
          <span className="notification__name">{v.name}</span>
          <span className="notification__text">{v.text}</span>
          <span className="notification__time">{v.time}</span>
        </span>
      </button>
      <button
        type="button"
        className="tdr-icon-btn notification__delete"
        title="删除"
        aria-label="删除"
        onClick={() => void deleteNotification(n)}
      >
        <Trash2 size={15} />
      </button>
    </li>
  );
}

export function NotificationPanel({ anchor, onClose }: NotificationPanelProps) {
  const list = useAppStore((s) => s.notifications);
  const markAll = useAppStore((s) => s.markAllNotificationsAsRead);
  const [openId, setOpenId] = useState<AppNotification['id'] | null>(null);
  const unread = unreadCount(list);
  useEscapeLayer(onClose);
  const opened = openId === null ? undefined : list.find((n) => n.id === openId);

  return createPortal(
    <>
      <div className="notification-panel__catcher" data-testid="notification-catcher" onMouseDown={onClose} />
      <section
        className="notification-panel"
        role="dialog"
        aria-label="通知"
        style={{ top: anchor.top, right: anchor.right }}
      >
        <header className="notification-panel__header">
          <h2>通知</h2>
          {unread > 0 ? <span className="notification-panel__count">{badgeText(unread)}</span> : null}
          <span className="notification-panel__spacer" />
          {unread > 0 ? (
            <button type="button" className="notification-panel__action" onClick={markAll}>
              <CheckCheck size={14} />
              全部已读
            </button>
          ) : null}
          {list.length > 0 ? (
            <button type="button" className="notification-panel__action" onClick={() => void clearNotificationsAsking()}>
              <Trash2 size={14} />
              清空
            </button>
          ) : null}
          <button type="button" className="tdr-icon-btn" aria-label="关闭" title="关闭" onClick={onClose}>
            <X size={16} />
          </button>
        </header>
        {list.length === 0 ? (
          <div className="notification-panel__empty">
            <BellOff size={28} />
            <span>暂无通知</span>
          </div>
        ) : (
          <ul className="notification-panel__list tdr-scroll">
            {list.map((n) => (
              <Entry key={n.id} n={n} onOpen={() => setOpenId(n.id)} />
            ))}
          </ul>
        )}
      </section>
      {opened ? <FriendRequestDialog notification={opened} onClose={() => setOpenId(null)} /> : null}
    </>,
    document.body,
  );
}

export default NotificationPanel;
