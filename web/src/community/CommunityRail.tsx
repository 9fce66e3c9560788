// The rail of communities: one icon each (drag to reorder), then "+" to create or join one.
import type { MouseEvent } from 'react';
import { Plus } from 'lucide-react';
import { absoluteAvatarUrl } from '../frame';
import type { Community } from '../store';
import { onRightClick } from '../shared';
import type { CommunityDrag } from './useCommunityDrag';

export interface CommunityRailProps {
  servers: readonly Community[];
  currentServerId: string | null;
  drag: CommunityDrag;
  onSelect: (id: string) => void;
  onMenu: (e: MouseEvent, id: string) => void;
  onAdd: () => void;
}

export const initialOf = (name: string | null | undefined, fallback: string): string =>
  (Array.from((name ?? '').trim())[0] ?? fallback).toUpperCase();

export function CommunityIcon({ community }: { community: Pick<Community, 'icon' | 'name'> }) {
  return community.icon ? (
    <img src={absoluteAvatarUrl(community.icon)} alt="" draggable={false} />
  ) : (
    <span className="community-icon__letter">{initialOf(community.name, 'S')}</span>
  );
}

export function CommunityRail({ servers, currentServerId, drag, onSelect, onMenu, onAdd }: CommunityRailProps) {
  return (
    <nav className="community-rail" aria-label="社团" data-testid="community-rail" onDragOver={drag.onRailDragOver}>
      {servers.map((c) => (
        <button
          key={c.id}
          type="button"
          className={`community-icon${c.id === currentServerId ? ' is-selected' : ''}${c.id === drag.overId ? ' is-drag-over' : ''}`}
          title={c.name}
          aria-label={c.name}
          aria-pressed={c.id === currentServerId}
          data-testid={`community-${c.id}`}
          draggable
          onClick={() => onSelect(c.id)}
          onContextMenu={onRightClick((e) => onMenu(e, c.id))}
          onDragStart={(e) => drag.onDragStart(e, c.id)}
          onDragOver={(e) => drag.onDragOver(e, c.id)}
          onDragLeave={() => drag.onDragLeave(c.id)}
          onDrop={(e) => drag.onDrop(e, c.id)}
          onDragEnd={drag.onDragEnd}
        >
          <CommunityIcon community={c} />
        </button>
      ))}
      <button type="button" className="community-icon community-icon--add" title="社区·团队" aria-label="社区·团队" onClick={onAdd}>
        <Plus size={22} />
      </button>
    </nav>
  );
}
