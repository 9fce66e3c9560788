// "邀请成员": one text (user id, e-mail or phone number); on success the invite code and its expiry.
import { Copy } from 'lucide-react';
import { ModalShell } from '../../frame';
import { copyText } from '../useSidebarActions';
import { expiryText, type useInvite } from './useInvite';

export function InviteDialog({ invite }: { invite: ReturnType<typeof useInvite> }) {
  const blocked = invite.busy || !invite.input.trim();
  const footer = (
    <>
      <button type="button" className="tdr-btn tdr-btn--ghost" onClick={invite.close}>
        取消
      </button>
      <button type="button" className="tdr-btn tdr-btn--primary" disabled={blocked} onClick={() => void invite.send()} data-testid="invite-send">
        {invite.busy ? '邀请中...' : '邀请'}
      </button>
    </>
  );
  return (
    <ModalShell isOpen onClose={invite.close} title="邀请成员" size="sm" footer={footer}>
      <div data-testid="invite-dialog">
        <p className="group-dialog__lead">输入对方的用户 ID号/邮箱/手机号，发送邀请加入本社团</p>
        <input
          className="admin-input"
          value={invite.input}
          placeholder="输入 用户ID号/邮箱/手机号..."
          autoFocus
          onChange={(e) => invite.setInput(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !blocked) void invite.send();
          }}
          data-testid="invite-input"
        />
        {invite.error ? (
          <div className="admin-error" role="alert">
            {invite.error}
          </div>
        ) : null}
        {invite.result ? (
          <div className="admin-invite-result" data-testid="invite-result">
            <strong>✅ 邀请成功！</strong>
            <div>
              邀请码：<code>{invite.result.code}</code>
              <button
                type="button"
                className="tdr-icon-btn"
                title="复制邀请码"
                aria-label="复制邀请码"
                onClick={() => void copyText(invite.result?.code ?? '')}
              >
                <Copy size={14} />
              </button>
            </div>
            <div>有效期至：{expiryText(invite.result.expireAt)}</div>
          </div>
        ) : null}
      </div>
    </ModalShell>
  );
}
