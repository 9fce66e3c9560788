// The rows of the conversation list, drawn only where the sidebar shows them (plus a margin): a user
// with a thousand conversations gets the list as fast as one with a few, and scrolls over all of it.
import type { MouseEvent } from 'react';
import type { ConversationEntry } from '../../store';
import { WindowedRows } from '../../shared';
import { ConversationRow } from './ConversationRow';
import { isBotConversation, ownedBySomeoneElse, type ConversationItem, type ConversationKind } from './conversationOrder';
import type { GroupAvatarCache } from './useGroupAvatars';

/** A row's height plus the gap under it (conversations.css: `.conversation-row`). */
export const CONVERSATION_ROW_PITCH = 49;
/** Rows drawn beyond each edge of the view. */
const MARGIN_ROWS = 10;

export interface ConversationRowsProps {
  items: readonly ConversationItem[];
  currentId: string | null;
  userId: string;
  botStatuses: Record<string, string>;
  groupAvatars: GroupAvatarCache;
  onOpen: (id: string, kind: ConversationKind) => void;
  onMenu: (e: MouseEvent, entry: ConversationEntry, kind: ConversationKind) => void;
}

export function ConversationRows({ items, currentId, userId, botStatuses, groupAvatars, onOpen, onMenu }: ConversationRowsProps) {
  return (
    <WindowedRows
      items={items}
      pitch={CONVERSATION_ROW_PITCH}
      margin={MARGIN_ROWS}
      className="conversation-rows"
      spaceClassName="conversation-rows__space"
      keyOf={({ entry }) => entry.id}
      row={({ entry, kind }) => (
        <ConversationRow
          entry={entry}
          kind={kind}
          active={entry.id === currentId}
          crown={kind === 'dm' && ownedBySomeoneElse(entry, userId)}
          botOnline={kind === 'dm' && isBotConversation(entry) ? botStatuses[entry.friendId] === 'online' : undefined}
          memberAvatars={kind === 'group' ? groupAvatars[entry.id] : undefined}
          onOpen={onOpen}
          onMenu={onMenu}
        />
      )}
    />
  );
}
