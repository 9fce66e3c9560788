import { describe, expect, it } from 'vitest';
import { levelFromExp } from '../../store';
import { colorAfterClick, DEFAULT_TITLE_BAR, holdsTopTitle, isSelected, TITLE_BAR_PALETTE } from './titleBarPalette';

/** The first point total at which the level function gives the top title. */
function firstTitledTotal(): number {
  let lo = 0;
  let hi = 10_000_000;
  while (lo < hi) {
    const mid = Math.floor((lo + hi) / 2);
    if (levelFromExp(mid).title === '大宗师') hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

const GOLD = TITLE_BAR_PALETTE[1];

describe('title bar colour', () => {
  it('opens from the first total that gives the top title', () => {
    const total = firstTitledTotal();
    expect(holdsTopTitle(total - 1)).toBe(false);
    expect(holdsTopTitle(total)).toBe(true);
  });

  it('takes clicks only with the title, and the default red only once another colour is chosen', () => {
    expect(colorAfterClick(GOLD, null, false)).toBeUndefined();
    expect(colorAfterClick(DEFAULT_TITLE_BAR, null, true)).toBeUndefined();
    expect(colorAfterClick(GOLD, null, true)).toEqual({ start: GOLD.start, end: GOLD.end });
    expect(colorAfterClick(DEFAULT_TITLE_BAR, { start: GOLD.start, end: GOLD.end }, true)).toEqual({
      start: 'hsl(0, 80%, 60%)',
      end: 'hsl(0, 80%, 45%)',
    });
  });

  it('marks the chosen colour, or the default red when none is chosen', () => {
    expect(isSelected(DEFAULT_TITLE_BAR, null)).toBe(true);
    expect(isSelected(GOLD, null)).toBe(false);
    expect(isSelected(GOLD, { start: GOLD.start, end: 'x' })).toBe(true);
    expect(TITLE_BAR_PALETTE).toHaveLength(20);
  });
});
