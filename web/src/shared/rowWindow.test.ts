import { describe, expect, it } from 'vitest';
import { nextRowRange, rowsInView } from './rowWindow';

describe('rows in view', () => {
  it.each([
    // scrollTop, height, listTop, count → [first, end)
    ['the list at the top', 0, 490, 0, 1000, [0, 10]],
    ['a row cut at either edge counts', 25, 490, 0, 1000, [0, 11]],
    ['content above the list, not yet scrolled past', 0, 490, 200, 1000, [0, 6]],
    ['scrolled into the list below that content', 200 + 49 * 500, 490, 200, 1000, [500, 510]],
    ['scrolled to the end', 49 * 990, 490, 0, 1000, [990, 1000]],
    ['fewer rows than the view holds', 0, 490, 0, 3, [0, 3]],
    ['a box without height', 0, 0, 0, 1000, [0, 0]],
    ['the list scrolled out of view above', 49 * 2000, 490, 0, 1000, [1000, 1000]],
  ])('%s', (_, scrollTop, height, listTop, count, [first, end]) => {
    expect(rowsInView({ scrollTop, height, listTop }, 49, count)).toEqual({ first, end });
  });
});

describe('the drawn range', () => {
  it('widens the rows in view by the margin, within the list', () => {
    expect(nextRowRange(null, { first: 0, end: 10 }, 5, 1000)).toEqual({ first: 0, end: 15 });
    expect(nextRowRange(null, { first: 500, end: 510 }, 5, 1000)).toEqual({ first: 495, end: 515 });
    expect(nextRowRange(null, { first: 995, end: 1000 }, 5, 1000)).toEqual({ first: 990, end: 1000 });
  });

  it('stays while it holds every row in view, and moves once one leaves it', () => {
    const drawn = { first: 495, end: 515 };
    expect(nextRowRange(drawn, { first: 497, end: 507 }, 5, 1000)).toBe(drawn);
    expect(nextRowRange(drawn, { first: 505, end: 515 }, 5, 1000)).toBe(drawn);
    expect(nextRowRange(drawn, { first: 506, end: 516 }, 5, 1000)).toEqual({ first: 501, end: 521 });
    expect(nextRowRange(drawn, { first: 494, end: 504 }, 5, 1000)).toEqual({ first: 489, end: 509 });
  });

  it('is redrawn when the list has shrunk under it', () => {
    expect(nextRowRange({ first: 0, end: 15 }, { first: 0, end: 8 }, 5, 8)).toEqual({ first: 0, end: 8 });
  });
});
