// The small panel the member dialogs of the community settings open in: beside the pointer, over a
// backdrop that closes it.
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useEscapeLayer } from '../../frame';
import type { Point } from './placement';
import './memberCard.css';

export interface MemberDialogFrameProps {
  place: Point;
  width: number;
  title: string;
  hint?: string;
  onClose: () => void;
  testId: string;
  children: ReactNode;
  footer?: ReactNode;
}

export function MemberDialogFrame({ place, width, title, hint, onClose, testId, children, footer }: MemberDialogFrameProps) {
  useEscapeLayer(onClose);
  return createPortal(
    <div
      className="member-dialog__backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div className="member-dialog" style={{ ...place, width }} role="dialog" aria-label={title} data-testid={testId}>
        <div className="member-picker__title">{title}</div>
        {hint ? <div className="member-picker__hint">{hint}</div> : null}
        <div className="member-dialog__body tdr-scroll">{children}</div>
        <div className="member-dialog__footer">
          {footer ?? (
            <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onClose}>
              取消
            </button>
          )}
        </div>
      </div>
    </div>,
    document.body,
  );
}
