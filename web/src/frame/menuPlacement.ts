// Where a context menu of size (w, h) opened at (x, y) goes so that it stays inside the window.

export const MENU_MARGIN = 8;

function placeAxis(at: number, size: number, room: number): number {
  let pos = at;
  if (at + size + MENU_MARGIN > room) pos = Math.max(MENU_MARGIN, at - size);
  return Math.min(Math.max(pos, MENU_MARGIN), room - size - MENU_MARGIN);
}

/** Left and top of the menu: flipped to the other side of the pointer on overflow, then clamped. */
export function placeMenu(
  x: number,
  y: number,
  width: number,
  height: number,
  windowWidth: number,
  windowHeight: number,
): { left: number; top: number } {
  return { left: placeAxis(x, width, windowWidth), top: placeAxis(y, height, windowHeight) };
}
