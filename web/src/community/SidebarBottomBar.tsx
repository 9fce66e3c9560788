// The foot of the sidebar: community view, message view, and the user's avatar (settings, menu).
import type { MouseEvent } from 'react';
import { MessageCircle, Users } from 'lucide-react';
import { absoluteAvatarUrl } from '../frame';
import type { ServerUser } from '../store';
import { initialOf } from './CommunityRail';
import { onRightClick } from '../shared';

const STATUS_CLASS: Record<string, string> = { online: 'online', busy: 'busy', idle: 'idle' };

export interface SidebarBottomBarProps {
  dmMode: boolean;
  settingsOpen: boolean;
  user: ServerUser | null;
  userStatus: string;
  onCommunities: () => void;
  onMessages: () => void;
  onSettings: () => void;
  onUserMenu: (e: MouseEvent) => void;
}

export function SidebarBottomBar(p: SidebarBottomBarProps) {
  const name = p.user?.username || '用户';
  return (
    <div className="sidebar-bottom" data-testid="sidebar-bottom">
      {[
        { label: '群组', testId: 'view-communities', on: !p.dmMode, icon: <Users size={20} />, onClick: p.onCommunities },
        { label: '消息', testId: 'view-messages', on: p.dmMode, icon: <MessageCircle size={20} />, onClick: p.onMessages },
      ].map((b) => (
        <button
          key={b.testId}
          type="button"
          className={`sidebar-bottom__btn${b.on && !p.settingsOpen ? ' is-on' : ''}`}
          title={b.label}
          aria-label={b.label}
          data-testid={b.testId}
          onClick={b.onClick}
        >
          {b.icon}
        </button>
      ))}
      <button
        type="button"
        className={`sidebar-bottom__avatar${p.settingsOpen ? ' is-on' : ''}`}
        title={p.user ? `${name} · ID ${String(p.user.id)}` : '用户设置'}
        aria-label="用户设置"
        data-testid="open-settings"
        onClick={p.onSettings}
        onContextMenu={onRightClick(p.onUserMenu)}
      >
        {p.user?.avatar ? (
          <img src={absoluteAvatarUrl(p.user.avatar)} alt="" draggable={false} />
        ) : (
          <span className="sidebar-bottom__letter">{initialOf(p.user?.username, 'U')}</span>
        )}
        <span className={`status-dot status-dot--${STATUS_CLASS[p.userStatus] ?? 'offline'}`} />
      </button>
    </div>
  );
}
