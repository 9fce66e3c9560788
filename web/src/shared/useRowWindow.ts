// Draws only the rows of a long list that are in view, plus `margin` rows on each side, inside the
// nearest scrolling box around the list (the list may sit below other content in that box). Rows
// are `pitch` pixels apart (row height plus gap). The caller pads the list by `before` and `after`
// pixels where the rows not drawn would be, so the box scrolls over the whole list as before.
// Without a scrolling box around the list (nothing to scroll against) every row is drawn.
import { useCallback, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { nextRowRange, rowsInView, type RowRange } from './rowWindow';

export interface RowWindow extends RowRange {
  /** Pixels of the rows above `first`, and of those from `end` on. */
  before: number;
  after: number;
}

/** The nearest ancestor of `el` that scrolls vertically, or null. */
export function scrollingAncestor(el: HTMLElement): HTMLElement | null {
  for (let node = el.parentElement; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return node;
  }
  return null;
}

const firstScreen = (pitch: number, margin: number, count: number): RowRange => ({
  first: 0,
  end: Math.min(count, Math.ceil((typeof window === 'undefined' ? 0 : window.innerHeight) / pitch) + margin),
});

export function useRowWindow(listRef: RefObject<HTMLElement | null>, count: number, pitch: number, margin: number): RowWindow {
  const [range, setRange] = useState<RowRange>(() => firstScreen(pitch, margin, count));
  const rangeRef = useRef(range);
  rangeRef.current = range;
  const scrollerRef = useRef<HTMLElement | null | undefined>(undefined);

  // The range for where the box stands now; null without a box.
  const measure = useCallback((): RowRange | null => {
    const list = listRef.current;
    const scroller = scrollerRef.current;
    if (!list || !scroller) return null;
    const listTop = list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    const inView = rowsInView({ scrollTop: scroller.scrollTop, height: scroller.clientHeight, listTop }, pitch, count);
    return nextRowRange(rangeRef.current, inView, margin, count);
  }, [listRef, pitch, margin, count]);

  // On mount and whenever the count changes: find the box, then fit the range before the paint.
  useLayoutEffect(() => {
    if (scrollerRef.current === undefined && listRef.current) scrollerRef.current = scrollingAncestor(listRef.current);
    const next = scrollerRef.current ? measure() : { first: 0, end: count };
    if (next && (next.first !== rangeRef.current.first || next.end !== rangeRef.current.end)) setRange(next);
  }, [listRef, measure, count]);

  // Scrolling and resizing move the range, drawn in the same frame so no empty gap shows.
  useLayoutEffect(() => {
    const scroller = scrollerRef.current;
    if (!scroller) return undefined;
    const update = () => {
      const next = measure();
      if (next && (next.first !== rangeRef.current.first || next.end !== rangeRef.current.end)) flushSync(() => setRange(next));
    };
    scroller.addEventListener('scroll', update, { passive: true });
    const resize = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(update);
    resize?.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', update);
      resize?.disconnect();
    };
  }, [measure]);

  const first = Math.min(range.first, count);
  const end = Math.min(Math.max(range.end, first), count);
  return { first, end, before: first * pitch, after: (count - end) * pitch };
}
