// The menu of one conversation: copy its id, export it, rename / dissolve / leave a group, reset a
// stuck bot, unfriend, block, clear, delete. The dangerous entries ask first (`confirm`).
import { useState, type ReactNode } from 'react';
import { Ban, Copy, Download, Eraser, LogOut, Pencil, RotateCcw, Trash2, UserX, Users } from 'lucide-react';
import { ContextMenu, ContextMenuItem, ContextMenuSeparator } from '../../frame';
import type { ConversationEntry } from '../../store';
import type { ExportTarget, PendingConfirm } from '../sidebarTypes';
import { firstLetter } from '../people/PersonAvatar';
import { clipGroupName } from './groupName';
import { conversationConfirmations } from './confirmations';
import type { ConversationKind } from './conversationOrder';

export interface ConversationMenuState {
  x: number;
  y: number;
  entry: ConversationEntry;
  kind: ConversationKind;
}

export interface ConversationMenuProps {
  menu: ConversationMenuState;
  userId: string;
  owner: boolean;
  crown: boolean;
  onClose: () => void;
  copyId: (id: string) => void;
  exportChat: (target: ExportTarget) => void;
  rename: (id: string, name: string) => void;
  resetStuck: (id: string) => void;
  confirm: (request: PendingConfirm) => void;
}

function Item({ icon, label, onClick, danger }: { icon: ReactNode; label: string; onClick: () => void; danger?: boolean }) {
  return (
    <ContextMenuItem onClick={onClick} danger={danger}>
      {icon}
      <span>{label}</span>
    </ContextMenuItem>
  );
}

function RenameEditor({ initial, onCancel, onSubmit }: { initial: string; onCancel: () => void; onSubmit: (name: string) => void }) {
  const [name, setName] = useState(clipGroupName(initial));
  return (
    <div className="conversation-rename">
      <input
        autoFocus
        className="conversation-rename__field"
        placeholder="输入新群名"
        value={name}
        data-testid="group-rename-field"
        onChange={(e) => setName(clipGroupName(e.target.value))}
        onKeyDown={(e) => {
          e.stopPropagation();
          if (e.key === 'Escape') onCancel();
          if (e.key === 'Enter') onSubmit(name);
        }}
      />
      <div className="conversation-rename__buttons">
        <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onCancel}>
          取消
        </button>
        <button type="button" className="tdr-btn tdr-btn--primary" onClick={() => onSubmit(name)}>
          确定
        </button>
      </div>
    </div>
  );
}

export function ConversationMenu(p: ConversationMenuProps) {
  const { entry, kind } = p.menu;
  const [renaming, setRenaming] = useState(false);
  const name = entry.friendName || (kind === 'dm' ? '未命名' : '');
  const asks = conversationConfirmations(entry, kind, p.userId, p.onClose);
  const then = (fn: () => void) => () => {
    fn();
    p.onClose();
  };
  return (
    <ContextMenu x={p.menu.x} y={p.menu.y} onClose={p.onClose}>
      <div className="sidebar-menu" data-testid="conversation-menu">
        <div className="sidebar-menu__header">
          <span className="sidebar-menu__picture">{kind === 'group' ? <Users size={16} /> : firstLetter(entry.friendName)}</span>
          <span className="sidebar-menu__text">
            <span className="sidebar-menu__name">
              {name || '未命名'}
              {p.crown ? ' 👑' : ''}
            </span>
            <span className="sidebar-menu__id">{entry.id}</span>
          </span>
        </div>
        <ContextMenuSeparator />
        <Item icon={<Copy size={16} />} label="复制会话ID" onClick={then(() => p.copyId(entry.id))} />
        <Item
          icon={<Download size={16} />}
          label="导出聊天记录"
          onClick={then(() => p.exportChat({ channelId: entry.id, channelName: name || '聊天记录' }))}
        />
        {kind === 'group' && p.owner ? (
          <>
            {renaming ? (
              <RenameEditor
                initial={entry.friendName}
                onCancel={() => setRenaming(false)}
                onSubmit={(text) => {
                  const trimmed = text.trim();
                  if (trimmed) p.rename(entry.id, trimmed);
                  setRenaming(false);
                  p.onClose();
                }}
              />
            ) : (
              <Item icon={<Pencil size={16} />} label="修改群名" onClick={() => setRenaming(true)} />
            )}
            <Item icon={<Trash2 size={16} />} label="解散本群" danger onClick={() => p.confirm(asks.dissolve)} />
          </>
        ) : null}
        {kind === 'group' && !p.owner ? (
          <Item icon={<LogOut size={16} />} label="退出群聊" danger onClick={() => p.confirm(asks.leave)} />
        ) : null}
        {kind === 'dm' ? (
          <>
            <Item icon={<RotateCcw size={16} />} label="卡死重置" onClick={then(() => p.resetStuck(entry.id))} />
            <Item icon={<UserX size={16} />} label="解除好友" danger onClick={() => p.confirm(asks.unfriend)} />
            <Item icon={<Ban size={16} />} label="拉入黑名单" danger onClick={() => p.confirm(asks.block)} />
          </>
        ) : null}
        <ContextMenuSeparator />
        <Item icon={<Eraser size={16} />} label="清空聊天内容" danger onClick={() => p.confirm(asks.clear)} />
        <Item icon={<Trash2 size={16} />} label="删除会话" danger onClick={() => p.confirm(asks.remove)} />
      </div>
    </ContextMenu>
  );
}
