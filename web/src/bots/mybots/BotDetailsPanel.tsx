// A bot's details over the my-bots page: avatar, name, id, status, agent, creation time, token,
// and the token reset, delete, direct-message and save actions.
import { useState } from 'react';
import { Camera, Check, Copy, MessageSquare, Pencil, RefreshCw, Trash2, X } from 'lucide-react';
import { createPortal } from 'react-dom';
import type { BotAccount } from '../../cloud';
import { AvatarChangeDialog, absoluteAvatarUrl, useEscapeLayer } from '../../frame';
import { localDateTime } from '../../shared';
import { avatarLetter, maskSecret } from '../deviceGroups';
import { copyText } from '../copyText';
import { useBotDetails } from './useBotDetails';

export interface BotDetailsPanelProps {
  bot: BotAccount | null;
  canResetToken: boolean;
  onClose: () => void;
  onDelete: (bot: BotAccount) => void;
  onPatched: (botId: string, patch: Partial<BotAccount>) => void;
  onSaved: () => void;
}

function CopyButton({ value, title }: { value: string; title: string }) {
  const [done, setDone] = useState(false);
  return (
    <button
      type="button"
      className="tdr-icon-btn bot-copy"
      title={title}
      aria-label={title}
      onClick={() =>
        void copyText(value).then((ok) => {
          if (!ok) return;
          setDone(true);
          setTimeout(() => setDone(false), 1500);
        })
      }
    >
      {done ? <Check size={14} /> : <Copy size={14} />}
    </button>
  );
}

export function BotDetailsPanel({ bot, canResetToken, onClose, onDelete, onPatched, onSaved }: BotDetailsPanelProps) {
  const d = useBotDetails(bot, onPatched, () => {
    onSaved();
    onClose();
  });
  const [picking, setPicking] = useState(false);
  useEscapeLayer(onClose, bot !== null && !picking);
  const b = d.bot;
  if (!bot || !b) return null;
  const avatar = d.avatarChanged ? d.avatar : b.avatar_url ? absoluteAvatarUrl(b.avatar_url) : '';
  const status = b.status === 'active' ? '活跃' : b.status || '离线';
  return createPortal(
    <div className="bot-details__backdrop" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className="bot-details" role="dialog" aria-label="机器人详情" data-testid="bot-details">
        <button type="button" className="tdr-icon-btn bot-details__close" aria-label="关闭" onClick={onClose}>
          <X size={18} />
        </button>
        <div className="bot-details__head">
          <button type="button" className="bot-details__avatar" onClick={() => setPicking(true)} aria-label="更换头像">
            <span className="bot-avatar bot-avatar--xl">{avatar ? <img src={avatar} alt="" /> : avatarLetter(b.name, 'B')}</span>
            <span className="bot-details__avatar-hint">
              <Camera size={12} /> 更换头像
            </span>
          </button>
          {d.editing ? (
            <input
              className="bot-input bot-details__name-input"
              autoFocus
              value={d.name}
              onChange={(e) => d.setName(e.target.value)}
              onBlur={() => void d.finishRename()}
              onKeyDown={(e) => e.key === 'Enter' && void d.finishRename()}
            />
          ) : (
            <h3 className="bot-details__name">
              {d.name || '未命名'}
              <button type="button" className="tdr-icon-btn" title="修改名称" aria-label="修改名称" onClick={d.startEditing}>
                <Pencil size={14} />
              </button>
            </h3>
          )}
        </div>
        <dl className="bot-details__rows">
          <dt>机器人ID</dt>
          <dd>
            <code>{b.bot_id}</code>
            <CopyButton value={b.bot_id} title="复制机器人ID" />
          </dd>
          <dt>状态</dt>
          <dd>{status}</dd>
          <dt>Agent Account</dt>
          <dd>{d.agent ? `openclaw · ${d.agent.name}` : '未绑定'}</dd>
          <dt>创建时间</dt>
          <dd>{localDateTime(b.create_time)}</dd>
          <dt>Token</dt>
          <dd>
            <code>{b.token ? maskSecret(b.token) : '—'}</code>
            {b.token ? <CopyButton value={b.token} title="复制Token" /> : null}
          </dd>
        </dl>
        <div className="bot-details__actions">
          {canResetToken ? (
            <button type="button" className="tdr-btn tdr-btn--secondary" onClick={() => void d.resetToken()}>
              <RefreshCw size={14} /> 重置Token
            </button>
          ) : null}
          <button type="button" className="tdr-btn tdr-btn--secondary" onClick={() => void d.sendDm()}>
            <MessageSquare size={14} /> 发送私信
          </button>
          <button type="button" className="tdr-btn tdr-btn--danger" onClick={() => onDelete(b)}>
            <Trash2 size={14} /> 删除机器人
          </button>
        </div>
        {d.error ? (
          <p className="bot-form__error" role="alert">
            {d.error}
          </p>
        ) : null}
        {d.nameChanged || d.avatarChanged ? (
          <button type="button" className="tdr-btn tdr-btn--primary bot-details__save" onClick={() => void d.save()}>
            保存更改
          </button>
        ) : null}
      </div>
      <AvatarChangeDialog
        isOpen={picking}
        onClose={() => setPicking(false)}
        onSelect={d.chooseAvatar}
        currentAvatarUrl={avatar || null}
        fallbackLetter={avatarLetter(b.name, 'B')}
      />
    </div>,
    document.body,
  );
}
