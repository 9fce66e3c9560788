// "绑定 OpenClaw Agent": the agents of this machine's gateway, each bound to a bot or offered for
// binding; binding creates a cloud bot named after the agent's identity and binds the two.
import { useState } from 'react';
import { Camera, Loader2, RefreshCw } from 'lucide-react';
import { AvatarChangeDialog, ModalShell, absoluteAvatarUrl } from '../../frame';
import { avatarLetter } from '../deviceGroups';
import { useBindDialog, type BindDialogProps } from './useBindDialog';
import '../bots.css';

function NameEditor({ value, onDone }: { value: string; onDone: (name: string) => void }) {
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(value);
  if (!editing)
    return (
      <button type="button" className="bot-bind__name" title="点击修改名称" onClick={() => (setDraft(value), setEditing(true))}>
        {value || '未设置'}
      </button>
    );
  return (
    <span className="bot-bind__name-edit">
      <input className="bot-input" autoFocus value={draft} onChange={(e) => setDraft(e.target.value)} />
      <button type="button" className="tdr-btn tdr-btn--primary" onClick={() => (onDone(draft), setEditing(false))}>
        完成
      </button>
      <button type="button" className="tdr-btn tdr-btn--ghost" onClick={() => setEditing(false)}>
        取消
      </button>
    </span>
  );
}

export function BindDialog(props: BindDialogProps) {
  const d = useBindDialog(props);
  const [picking, setPicking] = useState(false);
  const t = d.target;

  if (t) {
    return (
      <ModalShell isOpen={props.isOpen} onClose={d.leaveBind} title="绑定机器人" size="md" className="bot-dialog">
        <div className="bot-bind">
          <div className="bot-bind__agent">
            <span className="bot-bind__emoji">{t.identityEmoji || '🤖'}</span>
            <span>
              <small>正在为 agent 创建机器人</small>
              <strong>{t.identityName || t.name || t.id}</strong>
              <code>{t.account}</code>
            </span>
          </div>
          <button type="button" className="bot-form__avatar" onClick={() => setPicking(true)} aria-label="点击设置头像">
            {d.avatar ? <img src={absoluteAvatarUrl(d.avatar)} alt="" /> : <Camera size={22} />}
          </button>
          <span className="bot-form__hint">点击设置头像</span>
          <div className="bot-field">
            <span className="bot-field__label">
              机器人名称 <span className="bot-field__note">(来自 IDENTITY.md)</span>
            </span>
            {d.loadingName ? <span className="bot-field__hint">加载中...</span> : <NameEditor value={d.name} onDone={d.setName} />}
          </div>
          {d.error ? (
            <p className="bot-form__error" role="alert">
              {d.error}
            </p>
          ) : null}
          <div className="bot-form__actions">
            <button type="button" className="tdr-btn tdr-btn--ghost" onClick={d.leaveBind}>
              取消
            </button>
            <button type="button" className="tdr-btn tdr-btn--primary" disabled={d.busy || d.loadingName} onClick={() => void d.bind()}>
              {d.busy ? <Loader2 size={15} className="bot-spin" /> : null}
              {d.busy ? '绑定中...' : '绑定'}
            </button>
          </div>
        </div>
        <AvatarChangeDialog isOpen={picking} onClose={() => setPicking(false)} onSelect={d.setAvatar} title="设置头像" />
      </ModalShell>
    );
  }

  const agents = d.agents;
  const boundCount = agents?.filter((a) => d.bindingOf(a)).length ?? 0;
  return (
    <ModalShell
      isOpen={props.isOpen}
      onClose={props.onClose}
      title="绑定 OpenClaw Agent"
      size="md"
      className="bot-dialog"
      footer={
        <button type="button" className="tdr-btn tdr-btn--secondary" onClick={props.onClose}>
          关闭
        </button>
      }
    >
      <div className="bot-bind__bar">
        {agents ? <span className="bot-bind__count">{`${boundCount}/${agents.length} 已绑定`}</span> : <span />}
        <button type="button" className="tdr-icon-btn" title="刷新列表" aria-label="刷新列表" onClick={() => void d.load()}>
          <RefreshCw size={15} />
        </button>
      </div>
      <p className="bot-bind__note">以下为本机 OpenClaw Gateway 上的 Agent 列表。 已绑定的 Agent 将自动关联汐朵机器人在线状态。</p>
      {agents === null ? (
        <div className="bot-bind__empty">正在从 Gateway 获取 Agent 列表...</div>
      ) : d.listError ? (
        <div className="bot-bind__empty">
          <p>{d.listError}</p>
          <button type="button" className="tdr-btn tdr-btn--secondary" onClick={() => void d.load()}>
            重试
          </button>
        </div>
      ) : agents.length === 0 ? (
        <div className="bot-bind__empty">
          <strong>暂无可用的 Agent</strong>
          <p>请先在 OpenClaw 中创建 Agent，或检查 Gateway 是否正在运行</p>
        </div>
      ) : (
        <ul className="bot-bind__list">
          {agents.map((a) => {
            const b = d.bindingOf(a);
            return (
              <li key={a.account} className="bot-bind__row">
                <span className="bot-bind__emoji">{a.identityEmoji || avatarLetter(a.name, 'A')}</span>
                <span className="bot-bind__who">
                  <strong>{a.identityName || a.name || a.id}</strong>
                  <small>{a.id}</small>
                </span>
                {b ? (
                  <span className="bot-bind__bound">
                    已绑定
                    <span className="bot-avatar bot-avatar--sm">
                      {b.bot_avatar ? <img src={absoluteAvatarUrl(b.bot_avatar)} alt="" /> : avatarLetter(b.bot_name, 'B')}
                    </span>
                    {b.bot_name}
                  </span>
                ) : (
                  <button type="button" className="tdr-btn tdr-btn--primary" onClick={() => void d.startBind(a)}>
                    点击绑定
                  </button>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </ModalShell>
  );
}
