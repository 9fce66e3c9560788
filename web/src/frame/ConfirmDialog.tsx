// The dialog of `askConfirm`: title, message (line breaks kept), cancel and confirm.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { AlertTriangle, HelpCircle } from 'lucide-react';
import { answerConfirm, registerConfirmHost, type ConfirmRequest } from './confirm';
import { useEscapeLayer } from './escapeStack';
import './ConfirmDialog.css';

export function ConfirmDialog() {
  const [request, setRequest] = useState<ConfirmRequest | null>(null);
  const confirmButton = useRef<HTMLButtonElement>(null);

  useEffect(() => registerConfirmHost(setRequest), []);
  useEscapeLayer(() => answerConfirm(false), request !== null);
  useEffect(() => {
    if (request) confirmButton.current?.focus();
  }, [request]);

  if (!request) return null;
  const Icon = request.danger ? AlertTriangle : HelpCircle;
  return createPortal(
    <div
      className="confirm__backdrop"
      data-testid="confirm-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) answerConfirm(false);
      }}
    >
      <div className={`confirm${request.danger ? ' confirm--danger' : ''}`} role="alertdialog" aria-modal="true" aria-label={request.title}>
        <div className="confirm__head">
          <span className="confirm__icon">
            <Icon size={20} />
          </span>
          <h2 className="confirm__title">{request.title}</h2>
        </div>
        <p className="confirm__message">{request.message}</p>
        <div className="confirm__actions">
          <button type="button" className="tdr-btn tdr-btn--ghost" onClick={() => answerConfirm(false)}>
            {request.cancelText}
          </button>
          <button
            ref={confirmButton}
            type="button"
            className={`tdr-btn ${request.danger ? 'tdr-btn--danger' : 'tdr-btn--primary'}`}
            onClick={() => answerConfirm(true)}
          >
            {request.confirmText}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}

export default ConfirmDialog;
