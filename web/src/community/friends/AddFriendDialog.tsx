// "添加好友": find a user by name or id, send a friend request with an optional note, and withdraw the
// requests sent from here. Rendered hidden while closed, so that its state survives a reopening.
import { AlertCircle, CheckCircle2, Loader2, Search, UserPlus, X } from 'lucide-react';
import { createPortal } from 'react-dom';
import { useEscapeLayer } from '../../frame';
import { PersonAvatar } from '../people/PersonAvatar';
import { NOTE_MAX } from './sentRequests';
import { useAddFriend } from './useAddFriend';
import '../dialog.css';
import './friends.css';

export interface AddFriendDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

function EscapeCloses({ onClose }: { onClose: () => void }) {
  useEscapeLayer(onClose);
  return null;
}

export function AddFriendDialog({ isOpen, onClose }: AddFriendDialogProps) {
  const f = useAddFriend();
  if (!isOpen) return null;
  return createPortal(
    <div
      className="community-backdrop community-backdrop--blur"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <EscapeCloses onClose={onClose} />
      <div className="add-friend community-panel" role="dialog" aria-modal="true" aria-label="添加好友" data-testid="add-friend">
        <header className="add-friend__head">
          <UserPlus size={20} className="add-friend__icon" />
          <h2 className="add-friend__title">添加好友</h2>
          <button type="button" className="tdr-icon-btn" aria-label="关闭" title="关闭" onClick={onClose}>
            <X size={18} />
          </button>
        </header>
        <div className="add-friend__body tdr-scroll">
          <label className="add-friend__search">
            <Search size={16} />
            <input
              autoFocus
              value={f.search}
              placeholder="输入用户名或ID搜索"
              data-testid="add-friend-search"
              onChange={(e) => f.setSearch(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') void f.runSearch();
              }}
            />
          </label>
          <button
            type="button"
            className="tdr-btn tdr-btn--primary add-friend__wide"
            data-testid="add-friend-search-button"
            disabled={f.searching || !f.search.trim()}
            onClick={() => void f.runSearch()}
          >
            {f.searching ? <Loader2 size={15} className="add-friend__spin" /> : <Search size={15} />}
            {f.searching ? '搜索中...' : '搜索'}
          </button>
          {f.result ? (
            <>
              <div className="add-friend__card" data-testid="add-friend-result">
                <PersonAvatar avatar={f.result.avatar} name={f.result.name} size={56} />
                <div className="add-friend__who">
                  <span className="add-friend__name">{f.result.name}</span>
                  <span className="add-friend__id">ID: {f.result.id}</span>
                </div>
                <button type="button" className="tdr-btn tdr-btn--primary" data-testid="add-friend-send" disabled={f.sending} onClick={() => void f.send()}>
                  {f.sending ? '发送中...' : '添加'}
                </button>
              </div>
              <span className="add-friend__caption">添加附言（可选）</span>
              <textarea
                className="add-friend__note"
                rows={2}
                value={f.note}
                placeholder="你好，我想添加你为好友..."
                data-testid="add-friend-note"
                onChange={(e) => f.setNote(e.target.value)}
              />
              <span className="add-friend__counter">
                {f.note.length}/{NOTE_MAX}
              </span>
            </>
          ) : null}
          {f.banner ? (
            <div className="add-friend__box add-friend__box--success" data-testid="add-friend-sent">
              <CheckCircle2 size={16} />
              <span>好友请求已发送！</span>
            </div>
          ) : null}
          {f.error ? (
            <div className="add-friend__box add-friend__box--error" role="alert" data-testid="add-friend-error">
              <AlertCircle size={16} />
              <span>{f.error}</span>
            </div>
          ) : null}
          {f.sent.length > 0 ? (
            <section className="add-friend__sent">
              <div className="add-friend__divider">
                <span>已发送的请求</span>
              </div>
              {f.sent.map((q) => (
                <div key={q.key} className="add-friend__sent-row" data-testid={`sent-request-${q.to_user_id}`}>
                  <PersonAvatar avatar={q.to_user_avatar} name={q.to_user_name} size={32} />
                  <div className="add-friend__who">
                    <span className="add-friend__name">{q.to_user_name}</span>
                    <span className="add-friend__id">ID: {q.to_user_id}</span>
                  </div>
                  <button type="button" className="tdr-btn tdr-btn--ghost" data-testid="sent-request-cancel" onClick={() => void f.withdraw(q)}>
                    取消
                  </button>
                </div>
              ))}
            </section>
          ) : null}
        </div>
      </div>
    </div>,
    document.body,
  );
}
