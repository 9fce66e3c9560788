// The sidebar's own confirmation: alert icon, title, message, "取消" and a red confirm button.
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { AlertTriangle } from 'lucide-react';
import { useEscapeLayer } from '../frame';
import type { PendingConfirm } from './sidebarTypes';

export interface SidebarConfirmDialogProps {
  request: PendingConfirm;
  onCancel: () => void;
  /** The action is done (or did not ask to stay open). */
  onDone: () => void;
}

export function SidebarConfirmDialog({ request, onCancel, onDone }: SidebarConfirmDialogProps) {
  const [busy, setBusy] = useState(false);
  useEscapeLayer(onCancel);
  const run = async () => {
    setBusy(true);
    try {
      const result = await request.onConfirm();
      if (result !== false) onDone();
    } finally {
      setBusy(false);
    }
  };
  return createPortal(
    <div className="sidebar-confirm" role="presentation" onMouseDown={(e) => e.target === e.currentTarget && onCancel()}>
      <div className="sidebar-confirm__panel" role="alertdialog" aria-label={request.title} data-testid="sidebar-confirm">
        <h2 className="sidebar-confirm__title">
          <AlertTriangle size={18} />
          {request.title}
        </h2>
        <p className="sidebar-confirm__message">{request.message}</p>
        <div className="sidebar-confirm__buttons">
          <button type="button" className="tdr-btn tdr-btn--secondary" onClick={onCancel}>
            取消
          </button>
          <button type="button" className="tdr-btn tdr-btn--danger" disabled={busy} onClick={() => void run()}>
            {request.confirmText}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
