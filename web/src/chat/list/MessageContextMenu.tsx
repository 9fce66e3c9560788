// The menu of one message: copy selection, copy message, reply, delete, pin.
import { Copy, Pin, Reply, Trash2 } from 'lucide-react';
import { ContextMenu, ContextMenuItem } from '../../frame';
import type { ServerMessage } from '../../store';
import { useMessageActions } from './useMessageActions';

export interface MessageContextMenuProps {
  x: number;
  y: number;
  channelId: string;
  message: ServerMessage;
  onClose: () => void;
}

export function MessageContextMenu({ x, y, channelId, message, onClose }: MessageContextMenuProps) {
  const a = useMessageActions();
  const then = (fn: () => void) => () => {
    fn();
    onClose();
  };
  return (
    <ContextMenu x={x} y={y} onClose={onClose}>
      <ContextMenuItem onClick={then(a.copySelection)}>
        <Copy size={16} />
        复制选中内容
      </ContextMenuItem>
      <ContextMenuItem onClick={then(() => a.copyMessage(message))}>
        <Copy size={16} />
        复制消息
      </ContextMenuItem>
      <ContextMenuItem onClick={then(() => a.replyTo(message))}>
        <Reply size={16} />
        回复消息
      </ContextMenuItem>
      <ContextMenuItem danger onClick={then(() => void a.deleteMessage(channelId, message))}>
        <Trash2 size={16} />
        删除消息
      </ContextMenuItem>
      <ContextMenuItem onClick={then(() => void a.togglePin(channelId, message))}>
        <Pin size={16} />
        {message.isPinned ? '取消标记' : '标记消息'}
      </ContextMenuItem>
    </ContextMenu>
  );
}
