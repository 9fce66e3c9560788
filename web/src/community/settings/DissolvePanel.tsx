// The owner's panel "解散社团": what dissolving does, and the two buttons.
import { AlertTriangle } from 'lucide-react';

export interface DissolvePanelProps {
  busy: boolean;
  onCancel: () => void;
  onDissolve: () => void;
}

export function DissolvePanel({ busy, onCancel, onDissolve }: DissolvePanelProps) {
  return (
    <section className="admin-dissolve" data-testid="dissolve-panel">
      <AlertTriangle size={36} className="admin-dissolve__icon" />
      <h3 className="admin-section__title">解散社团</h3>
      <p className="admin-dissolve__text">解散社团将永久删除所有频道、消息和成员数据。此操作不可逆！</p>
      <div className="admin-dissolve__buttons">
        <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onCancel}>
          取消
        </button>
        <button type="button" className="tdr-btn tdr-btn--danger" disabled={busy} onClick={onDissolve} data-testid="dissolve-confirm">
          解散
        </button>
      </div>
    </section>
  );
}
