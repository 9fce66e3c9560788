// Where the member card, its pickers and the member dialogs open: at the pointer, pulled back so
// that they stay inside the window.

export interface Point {
  left: number;
  top: number;
}

const within = (value: number, limit: number) => Math.max(0, Math.min(value, limit));

/** The card: at the pointer, at most 200 from the right edge and 340 from the bottom. */
export const cardPlace = (x: number, y: number, w = window.innerWidth, h = window.innerHeight): Point => ({
  left: within(x, w - 200),
  top: within(y, h - 340),
});

/** A picker beside the card, at the card's top; `width` is 240 for levels and 260 for groups. */
export const pickerPlace = (card: Point, reserve: 240 | 260, w = window.innerWidth): Point => ({
  left: within(card.left + 210, w - reserve),
  top: card.top,
});

/** A member dialog of the community settings, to the right of the pointer (its menu's width). */
export const memberDialogPlace = (
  x: number,
  y: number,
  reserve: { right: number; bottom: number },
  w = window.innerWidth,
  h = window.innerHeight,
): Point => ({
  left: within(x + 170, w - reserve.right),
  top: within(y, h - reserve.bottom),
});
