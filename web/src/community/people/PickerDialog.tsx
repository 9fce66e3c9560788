// The frame of the two picker dialogs (group creation, add members): a 480-pixel panel at most 80 %
// of the window high over a dimmed backdrop, a header with an icon, a title and a line, the body, and
// a footer with the selection count and the buttons.
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { X } from 'lucide-react';
import { useEscapeLayer } from '../../frame';
import '../dialog.css';
import './picker.css';

export interface PickerDialogProps {
  icon: ReactNode;
  title: string;
  subtitle: string;
  /** The backdrop, the close button and Escape; undefined while they must do nothing. */
  onDismiss: () => void;
  dismissable?: boolean;
  footerLabel: string;
  buttons: ReactNode;
  children: ReactNode;
  testId: string;
}

export function PickerDialog(p: PickerDialogProps) {
  const dismissable = p.dismissable ?? true;
  useEscapeLayer(() => {
    if (dismissable) p.onDismiss();
  });
  return createPortal(
    <div
      className="community-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget && dismissable) p.onDismiss();
      }}
    >
      <div className="picker-dialog community-panel" role="dialog" aria-modal="true" aria-label={p.title} data-testid={p.testId}>
        <header className="picker-dialog__head">
          <span className="picker-dialog__icon">{p.icon}</span>
          <div className="picker-dialog__titles">
            <h2 className="picker-dialog__title">{p.title}</h2>
            <p className="picker-dialog__subtitle">{p.subtitle}</p>
          </div>
          <button type="button" className="tdr-icon-btn" aria-label="关闭" title="关闭" onClick={p.onDismiss}>
            <X size={18} />
          </button>
        </header>
        <div className="picker-dialog__body">{p.children}</div>
        <footer className="picker-dialog__foot">
          <span className="picker-dialog__count" data-testid={`${p.testId}-count`}>
            {p.footerLabel}
          </span>
          <div className="picker-dialog__buttons">{p.buttons}</div>
        </footer>
      </div>
    </div>,
    document.body,
  );
}
