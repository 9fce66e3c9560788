// The dialog in which the person types a secret an agent asked for. The value goes only into the
// gateway's "question.resolve" request: it is never stored, logged or posted.
import { useEffect, useRef, type CSSProperties } from 'react';
import { gatewayBridge } from './gatewayBridge';
import { useSecretPrompt } from './useSecretPrompt';

export type NoticeType = 'success' | 'error' | 'info' | 'warning';
export type Notify = (message: string, type?: NoticeType) => void;

export interface SecretBridge {
  resolveQuestion(id: string, answers: Record<string, string[]>, resolvedBy?: string, allowedHosts?: string[]): Promise<unknown>;
  cancelQuestion(id: string, resolvedBy?: string): Promise<unknown>;
}

export interface SecretInputModalProps {
  /** Where notices go; the application root passes its toast function. */
  notify?: Notify;
  bridge?: SecretBridge;
}

const defaultNotify: Notify = (message, type = 'error') => console.log(`[SecretInputModal] ${type}:`, message);

const styles: Record<string, CSSProperties> = {
  backdrop: {
    position: 'fixed',
    inset: 0,
    background: 'rgba(0,0,0,0.6)',
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    zIndex: 1000,
  },
  dialog: {
    width: 420,
    maxWidth: 'calc(100vw - 32px)',
    background: 'var(--bg-secondary, #2b2d31)',
    color: 'var(--text-primary, #f2f3f5)',
    borderRadius: 8,
    padding: 20,
    boxShadow: '0 8px 24px rgba(0,0,0,0.4)',
    display: 'flex',
    flexDirection: 'column',
    gap: 10,
  },
  muted: { fontSize: 13, opacity: 0.75 },
  row: { display: 'flex', gap: 8 },
  input: { flex: 1, padding: '8px 10px', borderRadius: 4, border: '1px solid #555', background: '#1e1f22', color: 'inherit' },
  buttons: { display: 'flex', justifyContent: 'flex-end', gap: 8, marginTop: 6 },
};

export function SecretInputModal({ notify = defaultNotify, bridge = gatewayBridge }: SecretInputModalProps) {
  const { prompt, value, setValue, visible, toggleVisible, saving, save, cancel } = useSecretPrompt(notify, bridge);
  const input = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (prompt.open) input.current?.focus();
  }, [prompt.open]);

  if (!prompt.open) return null;

  return (
    <div
      style={styles.backdrop}
      data-testid="secret-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) void cancel();
      }}
    >
      <div style={styles.dialog} role="dialog" aria-modal="true" aria-label="输入密钥">
        <h3 style={{ margin: 0 }}>输入密钥</h3>
        <div>{(prompt.botName || '机器人') + ' 请求输入密钥'}</div>
        <div style={{ fontWeight: 600 }}>{prompt.secretName}</div>
        {prompt.reason && <div style={styles.muted}>{prompt.reason}</div>}
        {prompt.existing && <div style={styles.muted}>已存在同名密钥，保存将更新它</div>}
        <label htmlFor="secret-input-value">密钥内容</label>
        <div style={styles.row}>
          <input
            id="secret-input-value"
            ref={input}
            style={styles.input}
            type={visible ? 'text' : 'password'}
            placeholder="粘贴或输入密钥…"
            autoComplete="off"
            autoCorrect="off"
            autoCapitalize="off"
            spellCheck={false}
            value={value}
            onChange={(e) => setValue(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                void save();
              }
            }}
          />
          <button type="button" title={visible ? '隐藏' : '显示'} onClick={toggleVisible}>
            {visible ? '隐藏' : '显示'}
          </button>
        </div>
        {prompt.allowedHosts.length > 0 && (
          <div style={styles.muted}>将被允许发送到：{prompt.allowedHosts.join(', ')}</div>
        )}
        <div style={styles.muted}>密钥只保存在本机受保护存储中，不会出现在聊天记录里。</div>
        <div style={styles.buttons}>
          <button type="button" onClick={() => void cancel()}>
            取消
          </button>
          <button type="button" disabled={saving} onClick={() => void save()}>
            {saving ? '保存中...' : '保存'}
          </button>
        </div>
      </div>
    </div>
  );
}
