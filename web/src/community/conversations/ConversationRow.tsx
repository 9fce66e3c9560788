// One row of the conversation list: picture, name (with a crown when someone else owns it), the last
// message on one line, and the unread badge.
import { memo, type MouseEvent } from 'react';
import type { ConversationEntry } from '../../store';
import { ConversationAvatar } from './ConversationAvatar';
import { unreadBadgeText, type ConversationKind } from './conversationOrder';

export interface ConversationRowProps {
  entry: ConversationEntry;
  kind: ConversationKind;
  active: boolean;
  crown: boolean;
  botOnline?: boolean;
  memberAvatars?: readonly string[];
  onOpen: (id: string, kind: ConversationKind) => void;
  onMenu: (e: MouseEvent, entry: ConversationEntry, kind: ConversationKind) => void;
}

export const ConversationRow = memo(function ConversationRow(p: ConversationRowProps) {
  const badge = unreadBadgeText(p.entry.unreadCount);
  const name = p.entry.friendName || (p.kind === 'dm' ? '未命名' : '');
  return (
    <button
      type="button"
      className={`conversation-row${p.active ? ' is-active' : ''}`}
      data-testid={`conversation-${p.entry.id}`}
      data-kind={p.kind}
      onClick={() => p.onOpen(p.entry.id, p.kind)}
      onContextMenu={(e) => {
        e.preventDefault();
        p.onMenu(e, p.entry, p.kind);
      }}
    >
      <ConversationAvatar kind={p.kind} name={name} avatar={p.entry.avatar} memberAvatars={p.memberAvatars} botOnline={p.botOnline} />
      <span className="conversation-row__text">
        <span className="conversation-row__name">
          <span className="conversation-row__title">{name}</span>
          {p.crown ? (
            <span className="conversation-row__crown" title="对方是群主">
              👑
            </span>
          ) : null}
        </span>
        {p.entry.lastMessage ? <span className="conversation-row__last">{p.entry.lastMessage}</span> : null}
      </span>
      {badge ? (
        <span className="conversation-row__badge" data-testid="conversation-unread">
          {badge}
        </span>
      ) : null}
    </button>
  );
});
