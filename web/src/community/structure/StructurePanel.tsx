// The frame of the sidebar's small structure dialogs: a centred 400-pixel panel over a darkened
// backdrop with an icon, a title, one line of explanation, the fields, a divider and the buttons
// "取消" and the action at the right. Enter in a field submits; Escape and the backdrop cancel.
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useEscapeLayer } from '../../frame';
import '../dialog.css';
import './structure.css';

export interface StructurePanelProps {
  icon: ReactNode;
  title: string;
  line: string;
  actionText: string;
  actionDisabled?: boolean;
  onAction: () => void;
  onCancel: () => void;
  children: ReactNode;
  testId: string;
}

export function StructurePanel(p: StructurePanelProps) {
  useEscapeLayer(p.onCancel);
  return createPortal(
    <div
      className="community-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) p.onCancel();
      }}
    >
      <form
        className="structure community-panel"
        role="dialog"
        aria-modal="true"
        aria-label={p.title}
        data-testid={p.testId}
        onSubmit={(e) => {
          e.preventDefault();
          p.onAction();
        }}
      >
        <div className="structure__head">
          <span className="structure__icon">{p.icon}</span>
          <div>
            <h2 className="structure__title">{p.title}</h2>
            <p className="structure__line">{p.line}</p>
          </div>
        </div>
        <div className="structure__fields">{p.children}</div>
        <div className="structure__divider" />
        <div className="structure__actions">
          <button type="button" className="tdr-btn tdr-btn--ghost" onClick={p.onCancel}>
            取消
          </button>
          <button type="submit" className="tdr-btn tdr-btn--primary" disabled={p.actionDisabled} data-testid={`${p.testId}-submit`}>
            {p.actionText}
          </button>
        </div>
      </form>
    </div>,
    document.body,
  );
}
