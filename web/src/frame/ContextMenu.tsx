// A menu at a pointer position, kept 8 px inside the window. A press outside it or Escape closes it;
// its entries do not close it by themselves.
import { useEffect, useLayoutEffect, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useEscapeLayer } from './escapeStack';
import { placeMenu } from './menuPlacement';
import './ContextMenu.css';

export interface ContextMenuProps {
  x: number;
  y: number;
  onClose: () => void;
  children?: ReactNode;
}

export function ContextMenu({ x, y, onClose, children }: ContextMenuProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState({ left: x, top: y });
  const close = useRef(onClose);
  close.current = onClose;

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const { width, height } = el.getBoundingClientRect();
    setPos(placeMenu(x, y, width, height, window.innerWidth, window.innerHeight));
  }, [x, y, children]);

  useEffect(() => {
    const onPress = (e: globalThis.MouseEvent) => {
      if (ref.current && e.target instanceof Node && ref.current.contains(e.target)) return;
      close.current();
    };
    document.addEventListener('mousedown', onPress, true);
    return () => document.removeEventListener('mousedown', onPress, true);
  }, []);

  useEscapeLayer(onClose);

  const stop = (e: MouseEvent) => e.stopPropagation();
  return createPortal(
    <div
      ref={ref}
      className="context-menu"
      role="menu"
      style={{ left: pos.left, top: pos.top }}
      onMouseDown={stop}
      onClick={stop}
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
      }}
    >
      {children}
    </div>,
    document.body,
  );
}

export interface ContextMenuItemProps {
  onClick?: () => void;
  children?: ReactNode;
  danger?: boolean;
  disabled?: boolean;
}

export function ContextMenuItem({ onClick, children, danger, disabled }: ContextMenuItemProps) {
  return (
    <button
      type="button"
      role="menuitem"
      className={`context-menu__item${danger ? ' context-menu__item--danger' : ''}`}
      disabled={disabled}
      aria-disabled={disabled || undefined}
      onClick={(e) => {
        e.stopPropagation();
        if (!disabled) onClick?.();
      }}
    >
      {children}
    </button>
  );
}

export function ContextMenuSeparator() {
  return <div className="context-menu__separator" role="separator" />;
}

export default ContextMenu;
