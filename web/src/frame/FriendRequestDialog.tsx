// One notification in full; for a friend request the user accepts or rejects it here.
import { createPortal } from 'react-dom';
import { Check, X } from 'lucide-react';
import type { AppNotification } from '../store';
import { useEscapeLayer } from './escapeStack';
import { formatTime, viewOf } from './notificationView';
import { useFriendRequest } from './useFriendRequest';
import './notifications.css';

export interface FriendRequestDialogProps {
  notification: AppNotification;
  onClose: () => void;
}

export function FriendRequestDialog({ notification, onClose }: FriendRequestDialogProps) {
  const v = viewOf(notification);
  const { busy, outcome, accept, reject } = useFriendRequest(notification, onClose);
  useEscapeLayer(onClose);
  const fromId = notification.data?.from_user_id;
  const requestTime = formatTime(notification.data?.created_at ?? notification.createdAt);

  return createPortal(
    <div
      className="friend-request__backdrop"
      data-testid="friend-request-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div className="friend-request" role="dialog" aria-modal="true" aria-label="好友请求">
        <header className="friend-request__header">
          <h2>好友请求</h2>
          <button type="button" className="tdr-icon-btn" aria-label="关闭" onClick={onClose}>
            <X size={18} />
          </button>
        </header>
        <div className="friend-request__who">
          <span className="friend-request__avatar">
            {v.avatarUrl ? <img src={v.avatarUrl} alt="" /> : <span>{v.initial}</span>}
          </span>
          <div className="friend-request__names">
            <span className="friend-request__name">{v.name}</span>
            {fromId !== undefined && fromId !== null && fromId !== '' ? (
              <span className="friend-request__id">{`ID: ${String(fromId)}`}</span>
            ) : null}
            {requestTime ? <span className="friend-request__time">{requestTime}</span> : null}
          </div>
        </div>
        <p className="friend-request__message">{v.text}</p>
        {outcome ? (
          <div className={`friend-request__outcome is-${outcome.kind}`} role="status">
            {outcome.text}
          </div>
        ) : null}
        {v.isFriendRequest ? (
          <div className="friend-request__actions">
            <button type="button" className="tdr-btn tdr-btn--secondary" disabled={busy} onClick={() => void reject()}>
              <X size={16} />
              拒绝
            </button>
            <button type="button" className="tdr-btn tdr-btn--primary" disabled={busy} onClick={() => void accept()}>
              <Check size={16} />
              同意
            </button>
          </div>
        ) : null}
      </div>
    </div>,
    document.body,
  );
}

export default FriendRequestDialog;
