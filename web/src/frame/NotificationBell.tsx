// The bell of the channel header: unread badge, and the notifications panel it toggles.
import { useRef, useState } from 'react';
import { Bell } from 'lucide-react';
import { useAppStore } from '../store';
import { NotificationPanel } from './NotificationPanel';
import { badgeText, unreadCount } from './notificationView';
import './notifications.css';

export function NotificationBell() {
  const unread = useAppStore((s) => unreadCount(s.notifications));
  const [anchor, setAnchor] = useState<{ top: number; right: number } | null>(null);
  const button = useRef<HTMLButtonElement>(null);

  const toggle = () => {
    if (anchor) {
      setAnchor(null);
      return;
    }
    const r = button.current?.getBoundingClientRect();
    setAnchor({ top: (r?.bottom ?? 40) + 8, right: Math.max(8, window.innerWidth - (r?.right ?? window.innerWidth - 8)) });
  };

  return (
    <>
      <button
        ref={button}
        type="button"
        className={`tdr-icon-btn notification-bell${anchor ? ' is-open' : ''}`}
        title="通知"
        aria-label="通知"
        aria-expanded={anchor !== null}
        onClick={toggle}
      >
        <Bell size={18} />
        {unread > 0 ? (
          <span className="notification-bell__badge" data-testid="notification-badge">
            {badgeText(unread)}
          </span>
        ) : null}
      </button>
      {anchor ? <NotificationPanel anchor={anchor} onClose={() => setAnchor(null)} /> : null}
    </>
  );
}

export default NotificationBell;
