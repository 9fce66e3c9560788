// A card of the friends page: avatar with a presence dot, the name, the id; a click selects it, a
// right click opens its menu. A blocked person's card says "已拉黑".
import type { MouseEvent } from 'react';
import { PersonAvatar } from '../people/PersonAvatar';

export interface PersonCardProps {
  id: string;
  name: string;
  avatar: string | null;
  online: boolean;
  blocked?: boolean;
  selected: boolean;
  onSelect: () => void;
  onMenu: (e: MouseEvent) => void;
}

export function PersonCard(p: PersonCardProps) {
  return (
    <button
      type="button"
      className={`person-card${p.selected ? ' is-selected' : ''}${p.blocked ? ' person-card--blocked' : ''}`}
      data-testid={`person-card-${p.id}`}
      onClick={p.onSelect}
      onContextMenu={(e) => {
        e.preventDefault();
        p.onMenu(e);
      }}
    >
      <span className="person-card__picture">
        <PersonAvatar avatar={p.avatar} name={p.name} size={56} />
        {p.blocked ? null : <span className={`person-card__dot${p.online ? ' is-online' : ''}`} />}
      </span>
      <span className="person-card__name">{p.name}</span>
      <span className="person-card__id">{p.id}</span>
      {p.blocked ? <span className="person-card__blocked">已拉黑</span> : null}
    </button>
  );
}
