// The generic dialog frame: dimmed backdrop, header with title and close button, body, optional footer.
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { X } from 'lucide-react';
import { useEscapeLayer, useScrollLock } from './escapeStack';
import './ModalShell.css';

export type ModalSize = 'sm' | 'md' | 'lg';

export interface ModalShellProps {
  /** Shown while true; `open` is accepted as a synonym. Without either the shell is shown. */
  isOpen?: boolean;
  open?: boolean;
  onClose: () => void;
  title?: ReactNode;
  /** Maximum width class; `width` (px) overrides it. */
  size?: ModalSize;
  width?: number;
  children?: ReactNode;
  footer?: ReactNode;
  className?: string;
}

export function ModalShell({
  isOpen,
  open,
  onClose,
  title,
  size = 'md',
  width,
  children,
  footer,
  className,
}: ModalShellProps) {
  const shown = isOpen ?? open ?? true;
  useEscapeLayer(onClose, shown);
  useScrollLock(shown);
  if (!shown) return null;
  return createPortal(
    <div
      className="modal-shell__backdrop"
      data-testid="modal-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div
        className={`modal-shell modal-shell--${size}${className ? ` ${className}` : ''}`}
        style={width ? { maxWidth: width } : undefined}
        role="dialog"
        aria-modal="true"
        aria-label={typeof title === 'string' ? title : undefined}
      >
        <header className="modal-shell__header">
          <div className="modal-shell__title">{title}</div>
          <button type="button" className="tdr-icon-btn" aria-label="关闭" title="关闭" onClick={onClose}>
            <X size={18} />
          </button>
        </header>
        <div className="modal-shell__body tdr-scroll">{children}</div>
        {footer ? <footer className="modal-shell__footer">{footer}</footer> : null}
      </div>
    </div>,
    document.body,
  );
}

export default ModalShell;
