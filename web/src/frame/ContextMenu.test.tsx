import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ContextMenu, ContextMenuItem, ContextMenuSeparator } from './ContextMenu';
import { placeMenu } from './menuPlacement';

describe('placeMenu', () => {
  it.each([
    ['room to spare', 100, 100, { left: 100, top: 100 }],
    ['50 px from the right edge opens to the left', 974, 100, { left: 774, top: 100 }],
    ['near the bottom opens upwards', 100, 550, { left: 100, top: 400 }],
    ['exactly fitting with the margin stays', 816, 442, { left: 816, top: 442 }],
    ['one pixel more flips', 817, 443, { left: 617, top: 293 }],
    ['pressed at the very corner: flipped, then clamped', 1030, 620, { left: 816, top: 442 }],
    ['a negative position is clamped', -20, -5, { left: 8, top: 8 }],
  ])('%s', (_name, x, y, expected) => {
    expect(placeMenu(x, y, 200, 150, 1024, 600)).toEqual(expected);
  });

  it('never leaves the 8 px margin in a window barely larger than the menu', () => {
    expect(placeMenu(100, 100, 200, 150, 230, 170)).toEqual({ left: 8, top: 8 });
  });
});

describe('ContextMenu', () => {
  it.each([
    ['a press outside', () => fireEvent.mouseDown(document.body), true],
    ['Escape', () => fireEvent.keyDown(document, { key: 'Escape' }), true],
    ['a press inside', () => fireEvent.mouseDown(screen.getByRole('menu')), false],
  ])('%s', (_name, action, closes) => {
    const onClose = vi.fn();
    render(
      <ContextMenu x={10} y={10} onClose={onClose}>
        <ContextMenuItem onClick={() => {}}>复制</ContextMenuItem>
      </ContextMenu>,
    );
    action();
    expect(onClose.mock.calls.length > 0).toBe(closes);
  });

  it('keeps presses inside from reaching the page behind', () => {
    const behind = vi.fn();
    render(
      <div onMouseDown={behind} onClick={behind}>
        <ContextMenu x={10} y={10} onClose={() => {}}>
          <ContextMenuItem onClick={() => {}}>复制</ContextMenuItem>
        </ContextMenu>
      </div>,
    );
    fireEvent.mouseDown(screen.getByText('复制'));
    fireEvent.click(screen.getByText('复制'));
    expect(behind).not.toHaveBeenCalled();
  });

  it.each([
    ['enabled', false, true],
    ['disabled', true, false],
  ])('an %s item', (_name, disabled, called) => {
    const onClick = vi.fn();
    render(
      <ContextMenu x={10} y={10} onClose={() => {}}>
        <ContextMenuItem onClick={onClick} disabled={disabled}>
          删除
        </ContextMenuItem>
        <ContextMenuSeparator />
        <ContextMenuItem danger onClick={() => {}}>
          退出
        </ContextMenuItem>
      </ContextMenu>,
    );
    fireEvent.click(screen.getByText('删除'));
    expect(onClick.mock.calls.length > 0).toBe(called);
    expect(screen.getByText('退出').className).toContain('context-menu__item--danger');
  });
});
