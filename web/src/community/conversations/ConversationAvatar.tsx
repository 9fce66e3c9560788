// The picture of a conversation (32 pixels): its own, else for a group a 2 × 2 grid of its first
// members' avatars (coloured tiles with the name's first character where a member has none), else
// for a direct message the name's first character. A bot's direct message carries a presence dot.
import { absoluteAvatarUrl } from '../../frame';
import { PersonAvatar } from '../people/PersonAvatar';
import { GROUP_TILE_COLORS, groupTileLetter, type ConversationKind } from './conversationOrder';

export interface ConversationAvatarProps {
  kind: ConversationKind;
  name: string;
  avatar?: string;
  memberAvatars?: readonly string[];
  /** Shown for a bot's direct message: true green, false grey; undefined for no dot. */
  botOnline?: boolean;
}

export function ConversationAvatar({ kind, name, avatar, memberAvatars, botOnline }: ConversationAvatarProps) {
  let picture;
  if (avatar || kind === 'dm') {
    picture = <PersonAvatar avatar={avatar} name={name} size={32} square={kind === 'group'} />;
  } else {
    picture = (
      <span className="conversation-grid" aria-hidden>
        {GROUP_TILE_COLORS.map((color, i) => {
          const member = memberAvatars?.[i];
          return member ? (
            <img key={i} src={absoluteAvatarUrl(member)} alt="" draggable={false} />
          ) : (
            <span key={i} style={{ background: color }}>
              {groupTileLetter(name, i)}
            </span>
          );
        })}
      </span>
    );
  }
  return (
    <span className="conversation-avatar">
      {picture}
      {botOnline === undefined ? null : <span className={`conversation-avatar__dot${botOnline ? ' is-online' : ''}`} />}
    </span>
  );
}
