// The confirmation's face: backdrop, icon, title, message (line breaks kept), cancel and confirm.
// `askConfirm`'s dialog shows it, and so do screens that keep their own confirmation.
import { useEffect, useRef } from 'react';
import { createPortal } from 'react-dom';
import { AlertTriangle, HelpCircle } from 'lucide-react';
import { useEscapeLayer } from './escapeStack';
import './ConfirmDialog.css';

export interface ConfirmPanelProps {
  title: string;
  message: string;
  confirmText: string;
  cancelText?: string;
  danger?: boolean;
  /** The confirm button is disabled (the confirmed action runs). */
  busy?: boolean;
  onConfirm: () => void;
  /** Cancel, the backdrop and Escape. */
  onCancel: () => void;
  testId?: string;
}

export function ConfirmPanel({ title, message, confirmText, cancelText = '取消', danger, busy, onConfirm, onCancel, testId }: ConfirmPanelProps) {
  const confirmButton = useRef<HTMLButtonElement>(null);
  useEscapeLayer(onCancel);
  useEffect(() => confirmButton.current?.focus(), []);
  const Icon = danger ? AlertTriangle : HelpCircle;
  return createPortal(
    <div
      className="confirm__backdrop"
      data-testid="confirm-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onCancel();
      }}
    >
      <div
        className={`confirm${danger ? ' confirm--danger' : ''}`}
        role="alertdialog"
        aria-modal="true"
        aria-label={title}
        data-testid={testId}
      >
        <div className="confirm__head">
          <span className="confirm__icon">
            <Icon size={20} />
          </span>
          <h2 className="confirm__title">{title}</h2>
        </div>
        <p className="confirm__message">{message}</p>
        <div className="confirm__actions">
          <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onCancel}>
            {cancelText}
          </button>
          <button
            ref={confirmButton}
            type="button"
            className={`tdr-btn ${danger ? 'tdr-btn--danger' : 'tdr-btn--primary'}`}
            disabled={busy}
            onClick={onConfirm}
          >
            {confirmText}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
