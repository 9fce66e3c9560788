// The selected community's channels: loose channels, then each category (folding) with its own.
import type { MouseEvent } from 'react';
import { ChevronRight, Folder, FolderOpen, Settings } from 'lucide-react';
import { ChannelItem } from './ChannelItem';
import type { DisplayRow } from './channelList';
import { onRightClick } from '../shared';
import type { ChannelDrag } from './useChannelDrag';

export interface ChannelTreeProps {
  rows: DisplayRow[];
  currentChannelId: string | null;
  collapsed: readonly string[];
  unreadCounts: Record<string, number>;
  drag: ChannelDrag;
  onOpen: (channelId: string) => void;
  onToggleCategory: (categoryId: string) => void;
  onSettings: (id: string) => void;
  onMenu: (e: MouseEvent, id: string, type: 'category' | 'channel') => void;
}

export function ChannelTree({ rows, currentChannelId, collapsed, unreadCounts, drag, ...on }: ChannelTreeProps) {
  return (
    <div className="channel-tree" data-testid="channel-tree">
      {rows.map((row, index) => {
        const { channel } = row;
        if (row.type === 'category') {
          const open = !collapsed.includes(channel.id);
          return (
            <div key={`cat-${channel.id}`} className="channel-tree__category">
              {index > 0 ? <div className="channel-tree__divider" /> : null}
              <div
                role="button"
                tabIndex={0}
                className="category-row"
                data-testid={`category-${channel.id}`}
                aria-expanded={open}
                onClick={() => on.onToggleCategory(channel.id)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') on.onToggleCategory(channel.id);
                }}
                onContextMenu={onRightClick((e) => on.onMenu(e, channel.id, 'category'))}
              >
                <ChevronRight size={12} className={`category-row__chevron${open ? ' is-open' : ''}`} aria-hidden />
                {open ? <FolderOpen size={14} aria-hidden /> : <Folder size={14} aria-hidden />}
                <span className="category-row__name">{channel.name}</span>
                <button
                  type="button"
                  className="category-row__settings"
                  title="分类设置"
                  aria-label="分类设置"
                  onClick={(e) => {
                    e.stopPropagation();
                    on.onSettings(channel.id);
                  }}
                >
                  <Settings size={13} />
                </button>
              </div>
            </div>
          );
        }
        if (row.parentCategory !== undefined && collapsed.includes(row.parentCategory)) return null;
        return (
          <div key={channel.id} className={row.parentCategory !== undefined ? 'channel-tree__nested' : undefined}>
            <ChannelItem
              channel={channel}
              isActive={channel.id === currentChannelId}
              isDragOver={channel.id === drag.overId}
              unreadCount={unreadCounts[channel.id]}
              onClick={() => on.onOpen(channel.id)}
              onContextMenu={(e) => on.onMenu(e, channel.id, 'channel')}
              onSettings={() => on.onSettings(channel.id)}
              onDragStart={(e) => drag.onDragStart(e, channel.id)}
              onDragOver={(e) => drag.onDragOver(e, channel.id)}
              onDragLeave={() => drag.onDragLeave(channel.id)}
              onDrop={(e) => drag.onDrop(e, channel.id)}
            />
          </div>
        );
      })}
    </div>
  );
}
