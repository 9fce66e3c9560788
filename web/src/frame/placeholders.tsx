// Stand-ins for screens that other areas provide (community view, chat view, update dialog,
// secret prompt, AI wizard). They keep the frame's layout honest while those areas are
// not wired in: each shows plainly that its part is not available and pretends nothing.
import type { ReactNode } from 'react';
import { MessagesSquare, Sparkles, Users } from 'lucide-react';
import { dragRegion } from '../native';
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

export function SidebarPlaceholder() {
  return (
    <aside className="placeholder-sidebar" aria-label="侧边栏">
      <div className="placeholder-sidebar__rail" />
      <div className="placeholder-sidebar__panel">
        <Pending icon={<MessagesSquare size={28} />} text="社区与会话列表暂不可用" />
      </div>
    </aside>
  );
}

export function MessageListPlaceholder() {
  return (
    <div className="placeholder-messages">
      <Pending icon={<MessagesSquare size={40} />} text="消息列表暂不可用" />
    </div>
  );
}

export function MessageInputPlaceholder() {
  return (
    <div className="placeholder-composer">
      <div className="placeholder-composer__box" aria-disabled="true">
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
      <div className="placeholder-fullscreen__drag" {...dragRegion} />
      <div className="placeholder-fullscreen__card">
        <span className="placeholder-fullscreen__icon">
          <Sparkles size={28} />
        </span>
        <h1>AI 配置向导</h1>
        <p>尚未检测到可用的 AI 服务商配置，配置向导暂不可用。</p>
        <button type="button" className="tdr-btn tdr-btn--primary" onClick={onComplete}>
          跳过，稍后配置
        </button>
      </div>
    </div>
  );
}
