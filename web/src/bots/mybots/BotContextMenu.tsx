// The menu of one bot (right click on the my-bots page). Local actions only for a bot of this machine.
import { Copy, MessageSquare, RotateCcw, Shuffle, Trash2 } from 'lucide-react';
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import type { BotAccount } from '../../cloud';
import { ContextMenu, ContextMenuItem, ContextMenuSeparator, absoluteAvatarUrl } from '../../frame';
import { avatarLetter } from '../deviceGroups';
import { SwitchModelDialog } from '../model/SwitchModelDialog';
import { DeleteChooser } from './DeleteChooser';
import { useBotMenu } from './useBotMenu';

export interface BotContextMenuProps {
  x: number;
  y: number;
  bot: BotAccount;
  isCurrent: boolean;
  userId: string;
  onClose: () => void;
}

const MENU_WIDTH = 200;
const MENU_HEIGHT = 260;
const CHOOSER_WIDTH = 340;

function Entry({ icon, label, local, ...item }: { icon: ReactNode; label: string; local?: boolean; onClick: () => void; danger?: boolean; disabled?: boolean }) {
  return (
    <ContextMenuItem {...item}>
      {icon}
      <span className="bot-menu__label">{label}</span>
      {local ? <span className="bot-menu__other">其他设备</span> : null}
    </ContextMenuItem>
  );
}

export function BotContextMenu({ x, y, bot, isCurrent, userId, onClose }: BotContextMenuProps) {
  const m = useBotMenu(bot, userId, onClose);
  const left = Math.min(x, window.innerWidth - MENU_WIDTH);
  const top = Math.min(y, window.innerHeight - MENU_HEIGHT);
  if (m.switchAgent) return <SwitchModelDialog agentId={m.switchAgent} onClose={onClose} onSaved={() => undefined} />;
  if (m.chooser.target) {
    const chooserLeft = Math.min(left + MENU_WIDTH + 10, window.innerWidth - CHOOSER_WIDTH);
    return createPortal(
      <div className="bot-delete__catcher" onMouseDown={onClose}>
        <DeleteChooser chooser={{ ...m.chooser, close: onClose }} allowAgent={isCurrent} style={{ left: chooserLeft, top }} />
      </div>,
      document.body,
    );
  }
  const otherDevice = !isCurrent;
  return (
    <ContextMenu x={left} y={top} onClose={onClose}>
      <div className="bot-menu__head">
        <span className="bot-avatar bot-avatar--sm">
          {bot.avatar_url ? <img src={absoluteAvatarUrl(bot.avatar_url)} alt="" /> : avatarLetter(bot.name, 'B')}
        </span>
        <span className="bot-menu__who">
          <strong>{bot.name || '未命名'}</strong>
          <small>{bot.bot_id}</small>
        </span>
      </div>
      <ContextMenuSeparator />
      <Entry icon={<Copy size={15} />} label="复制ID" onClick={() => void m.copyId()} />
      <Entry icon={<MessageSquare size={15} />} label="发送私信" onClick={() => void m.sendDm()} />
      <Entry icon={<Shuffle size={15} />} label="切换模型" local={otherDevice} disabled={otherDevice} onClick={() => void m.switchModel()} />
      <Entry icon={<RotateCcw size={15} />} label="恢复初始化" local={otherDevice} disabled={otherDevice} onClick={() => void m.reset()} />
      <ContextMenuSeparator />
      <Entry icon={<Trash2 size={15} />} label="删除机器人" danger onClick={m.remove} />
    </ContextMenu>
  );
}
