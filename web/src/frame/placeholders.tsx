// Stand-ins for screens that other areas provide (community view, chat view, update dialog,
// secret prompt, AI wizard). They keep the frame's layout honest while those areas are
// not wired in: each shows plainly that its part is not available and pretends nothing.
import type { ReactNode } from 'react';
import { Cpu, MessageSquareOff, MessagesSquare, Settings, Sparkles, Users } from 'lucide-react';
import { useAppStore } from '../store';
import { absoluteAvatarUrl } from './avatarUrl';
import { APP_AVATAR_SRC } from './TitleBar';
import { WindowStrip } from './WindowControls';
import type { UpdateCheck } from './appServices';
import './placeholders.css';

function Pending({ icon, text }: { icon?: ReactNode; text: string }) {
  return (
    <div className="placeholder__pending" data-placeholder>
      {icon}
      <span>{text}</span>
    </div>
  );
}

const STATUS_LABELS: Record<string, string> = { online: '在线', busy: '忙碌', idle: '离开', invisible: '隐身' };

/** The signed-in user at the foot of the sidebar, with the way into the settings dialog. */
function SidebarUserPanel() {
  const user = useAppStore((s) => s.serverUser);
  const status = useAppStore((s) => s.userStatus);
  const openSettings = useAppStore((s) => s.setUserSettingsOpen);
  if (!user) return null;
  const name = user.username || '用户';
  const letter = (name.trim()[0] ?? 'U').toUpperCase();
  return (
    <div className="sidebar-user" data-testid="sidebar-user">
      <button
        type="button"
        className="sidebar-user__who"
        title="个人资料"
        onClick={() => openSettings(true, 'profile')}
      >
        <span className="sidebar-user__avatar">
          {user.avatar ? <img src={absoluteAvatarUrl(user.avatar)} alt="" draggable={false} /> : letter}
          <span className={`sidebar-user__status sidebar-user__status--${STATUS_LABELS[status] ? status : 'other'}`} />
        </span>
        <span className="sidebar-user__text">
          <span className="sidebar-user__name">{name}</span>
          <span className="sidebar-user__sub">{STATUS_LABELS[status] ?? '离线'} · ID {String(user.id)}</span>
        </span>
      </button>
      <button
        type="button"
        className="tdr-icon-btn sidebar-user__settings"
        title="用户设置"
        aria-label="用户设置"
        data-testid="open-settings"
        onClick={() => openSettings(true)}
      >
        <Settings size={18} />
      </button>
    </div>
  );
}

export function SidebarPlaceholder() {
  return (
    <aside className="placeholder-sidebar" aria-label="侧边栏">
      <div className="placeholder-sidebar__rail">
        <span className="placeholder-sidebar__home" title="汐朵">
          <img src={APP_AVATAR_SRC} alt="" draggable={false} />
        </span>
        <span className="placeholder-sidebar__divider" />
      </div>
      <div className="placeholder-sidebar__panel">
        <div className="placeholder-sidebar__header">汐朵</div>
        <div className="placeholder-sidebar__body">
          <Pending icon={<MessagesSquare size={28} />} text="社区与会话列表暂不可用" />
        </div>
        <SidebarUserPanel />
      </div>
    </aside>
  );
}

/** The main area while no chat view is available: a welcome in place of an empty column. */
export function MessageListPlaceholder() {
  const user = useAppStore((s) => s.serverUser);
  return (
    <div className="placeholder-messages" data-testid="welcome">
      <div className="welcome">
        <span className="welcome__mascot">
          <img src={APP_AVATAR_SRC} alt="" draggable={false} />
        </span>
        <h2 className="welcome__title">{user ? `欢迎回来，${user.username || '用户'}` : '欢迎使用汐朵'}</h2>
        <p className="welcome__text">你的 AI 伙伴已在本机待命，会话视图稍后将在这里显示。</p>
        <ul className="welcome__tips">
          <li>
            <Settings size={16} />
            <span>左下角的齿轮：个人资料、账号与登录设备</span>
          </li>
          <li>
            <Cpu size={16} />
            <span>右上角显示本地网关与服务器的连接状态</span>
          </li>
        </ul>
      </div>
    </div>
  );
}

export function MessageInputPlaceholder() {
  return (
    <div className="placeholder-composer">
      <div className="placeholder-composer__box" aria-disabled="true">
        <MessageSquareOff size={16} />
        暂时无法发送消息
      </div>
    </div>
  );
}

export function MemberListPlaceholder(_props: { onAddMembers?: () => void; className?: string }) {
  return (
    <aside className="placeholder-members" aria-label="成员">
      <Pending icon={<Users size={24} />} text="成员列表暂不可用" />
    </aside>
  );
}

export function UpdateDialogPlaceholder(_props: {
  updateInfo: UpdateCheck;
  platform: string;
  onClose: () => void;
  onUpdated?: () => void;
}) {
  return null;
}

export function AiConfigWizardPlaceholder({ onComplete }: { onComplete: () => void }) {
  return (
    <div className="placeholder-fullscreen">
      <WindowStrip className="placeholder-fullscreen__drag" />
      <div className="placeholder-fullscreen__card">
        <span className="placeholder-fullscreen__icon">
          <Sparkles size={28} />
        </span>
        <h1>AI 配置向导</h1>
        <p>尚未检测到可用的 AI 服务商配置，配置向导暂不可用。</p>
        <button type="button" className="tdr-btn tdr-btn--primary" data-testid="wizard-skip" onClick={onComplete}>
          跳过，稍后配置
        </button>
      </div>
    </div>
  );
}
