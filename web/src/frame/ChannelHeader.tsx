// The main column's header: title, member-list toggle, notifications bell, connection status.
import { MessageCircle, Users } from 'lucide-react';
import { NotificationBell } from './NotificationBell';
import { StatusIndicator } from './StatusIndicator';

export interface ChannelHeaderProps {
  title: string;
  isConversation: boolean;
  memberListShown: boolean;
  onToggleMembers: () => void;
}

export function ChannelHeader({ title, isConversation, memberListShown, onToggleMembers }: ChannelHeaderProps) {
  const isChannel = title.startsWith('# ');
  return (
    <header className="channel-header">
      <div className="channel-header__title">
        {isConversation && !isChannel ? <MessageCircle size={18} className="channel-header__glyph" /> : null}
        <h1 data-testid="channel-title" className={isChannel || isConversation ? '' : 'is-empty'}>
          {isChannel ? (
            <>
              <span className="channel-header__hash">#</span> {title.slice(2)}
            </>
          ) : (
            title
          )}
        </h1>
      </div>
      <button
        type="button"
        className={`tdr-icon-btn channel-header__toggle${memberListShown ? ' is-on' : ''}`}
        title={memberListShown ? '隐藏成员' : '显示成员'}
        aria-label={memberListShown ? '隐藏成员' : '显示成员'}
        aria-pressed={memberListShown}
        onClick={onToggleMembers}
      >
        <Users size={18} />
      </button>
      <div className="channel-header__spacer" />
      <NotificationBell />
      <StatusIndicator />
    </header>
  );
}
