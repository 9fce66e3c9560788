// One channel row of the tree: grip, "#", name, settings button and unread badge; draggable.
import type { DragEvent, MouseEvent } from 'react';
import { GripVertical, Hash, Settings } from 'lucide-react';
import type { ChannelRowChannel } from './channelList';
import { onRightClick } from '../shared';

export interface ChannelItemProps {
  channel: ChannelRowChannel & { unreadCount?: number };
  isActive: boolean;
  isDragOver: boolean;
  unreadCount?: number;
  onClick: () => void;
  onContextMenu: (e: MouseEvent) => void;
  onSettings: () => void;
  onDragStart: (e: DragEvent) => void;
  onDragOver: (e: DragEvent) => void;
  onDragLeave: (e: DragEvent) => void;
  onDrop: (e: DragEvent) => void;
}

export function ChannelItem(props: ChannelItemProps) {
  const { channel, isActive, isDragOver } = props;
  const unread = props.unreadCount ?? channel.unreadCount ?? 0;
  return (
    <div
      role="button"
      tabIndex={0}
      className={`channel-item${isActive ? ' is-active' : ''}${isDragOver ? ' is-drag-over' : ''}`}
      data-testid={`channel-${channel.id}`}
      draggable
      onClick={props.onClick}
      onKeyDown={(e) => {
        if (e.key === 'Enter') props.onClick();
      }}
      onContextMenu={onRightClick(props.onContextMenu)}
      onDragStart={props.onDragStart}
      onDragOver={props.onDragOver}
      onDragLeave={props.onDragLeave}
      onDrop={props.onDrop}
    >
      <GripVertical size={12} className="channel-item__grip" aria-hidden />
      <Hash size={16} className="channel-item__hash" aria-hidden />
      <span className="channel-item__name">{channel.name}</span>
      <button
        type="button"
        className="channel-item__settings"
        title="频道设置"
        aria-label="频道设置"
        onClick={(e) => {
          e.stopPropagation();
          props.onSettings();
        }}
      >
        <Settings size={14} />
      </button>
      {unread > 0 ? <span className="channel-item__badge">{unread}</span> : null}
    </div>
  );
}
