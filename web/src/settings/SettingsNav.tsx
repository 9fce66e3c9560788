// The left column: heading, one entry per section, the logout entry and the bottom bar.
import { LogOut, MessageCircleMore, UsersRound } from 'lucide-react';
import { absoluteAvatarUrl } from '../frame';
import { useAppStore } from '../store';
import { SETTINGS_SECTIONS } from './sections';

export interface SettingsNavProps {
  current: string;
  onSelect: (key: string) => void;
  onLogout: () => void;
  onCommunities: () => void;
  onMessages: () => void;
}

const STATUS_CLASS: Record<string, string> = { online: 'online', busy: 'busy', idle: 'idle' };

function OwnAvatar({ onClick }: { onClick: () => void }) {
  const user = useAppStore((s) => s.serverUser);
  const status = useAppStore((s) => s.userStatus);
  const letter = (user?.username?.[0] ?? 'U').toUpperCase();
  return (
    <button type="button" className="settings-round settings-round--avatar" title="个人资料" aria-label="个人资料" onClick={onClick}>
      {user?.avatar ? <img src={absoluteAvatarUrl(user.avatar)} alt="" draggable={false} /> : <span>{letter}</span>}
      <span
        className={`settings-round__status settings-round__status--${STATUS_CLASS[status] ?? 'other'}`}
        data-testid="own-status"
        data-status={status}
      />
    </button>
  );
}

export function SettingsNav({ current, onSelect, onLogout, onCommunities, onMessages }: SettingsNavProps) {
  return (
    <nav className="settings-nav" aria-label="设置分区">
      <h2 className="settings-nav__heading">用户设置</h2>
      <div className="settings-nav__list tdr-scroll">
        {SETTINGS_SECTIONS.map(({ key, label, icon: Icon }) => (
          <button
            key={key}
            type="button"
            className={`settings-nav__item${current === key ? ' is-active' : ''}`}
            aria-current={current === key ? 'page' : undefined}
            onClick={() => onSelect(key)}
          >
            <Icon size={18} />
            <span>{label}</span>
          </button>
        ))}
        <div className="settings-nav__gap" />
        <button type="button" className="settings-nav__item settings-nav__logout" onClick={onLogout}>
          <LogOut size={18} />
          <span>退出登录</span>
        </button>
      </div>
      <div className="settings-nav__bar">
        <button type="button" className="settings-round" title="群组" aria-label="群组" onClick={onCommunities}>
          <UsersRound size={18} />
        </button>
        <button type="button" className="settings-round" title="消息" aria-label="消息" onClick={onMessages}>
          <MessageCircleMore size={18} />
        </button>
        <OwnAvatar onClick={() => onSelect('profile')} />
      </div>
    </nav>
  );
}
