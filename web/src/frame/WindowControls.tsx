// The frameless window's three buttons (minimise, maximise, close-to-tray), and the strip that
// carries them along the top of a full-window screen that has no title bar (the sign-in screens,
// the AI configuration wizard): the strip drags the window, its buttons do not.
import { Minus, Square, X } from 'lucide-react';
import { dragRegion } from '../native';
import { closeWindow, minimizeWindow, toggleMaximizeWindow } from './windowButtons';
import './WindowControls.css';

export function WindowControls({ className }: { className?: string }) {
  return (
    <div className={`window-controls${className ? ` ${className}` : ''}`} data-testid="window-controls">
      <button type="button" className="window-controls__btn" title="最小化" aria-label="最小化" onClick={minimizeWindow}>
        <Minus size={16} />
      </button>
      <button type="button" className="window-controls__btn" title="最大化" aria-label="最大化" onClick={toggleMaximizeWindow}>
        <Square size={13} />
      </button>
      <button
        type="button"
        className="window-controls__btn window-controls__btn--close"
        title="关闭"
        aria-label="关闭"
        onClick={() => void closeWindow()}
      >
        <X size={16} />
      </button>
    </div>
  );
}

export interface WindowStripProps {
  /** data-testid of the strip (the sign-in screens keep their own). */
  testId?: string;
  className?: string;
}

/** A drag strip across the top of a full-window screen, with the window buttons at its right. */
export function WindowStrip({ testId = 'window-strip', className }: WindowStripProps) {
  return (
    <div className={`window-strip${className ? ` ${className}` : ''}`} data-testid={testId} {...dragRegion}>
      <WindowControls />
    </div>
  );
}
