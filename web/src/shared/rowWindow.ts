// Which rows of a long list of equal-height rows are drawn: those in view plus a margin on each
// side. The drawn range moves only when the rows in view leave it, so that scrolling redraws the
// list once per margin's worth of rows rather than at every row.

/** The drawn rows: indices `first` up to, not including, `end`. */
export interface RowRange {
  first: number;
  end: number;
}

export interface RowViewport {
  /** The scrolling box's scroll offset. */
  scrollTop: number;
  /** The scrolling box's visible height. */
  height: number;
  /** Where the list's first row starts inside the scrolling box's content. */
  listTop: number;
}

/** The rows of `count`, `pitch` pixels apart, that the viewport shows (at least partly). */
export function rowsInView(view: RowViewport, pitch: number, count: number): RowRange {
  const top = view.scrollTop - view.listTop;
  const first = Math.min(count, Math.max(0, Math.floor(top / pitch)));
  const end = Math.min(count, Math.max(first, Math.ceil((top + view.height) / pitch)));
  return { first, end };
}

/**
 * The range to draw: `current` while it still holds every row in view (and lies within `count`),
 * else the rows in view widened by `margin` rows on each side.
 */
export function nextRowRange(current: RowRange | null, inView: RowRange, margin: number, count: number): RowRange {
  if (current && current.end <= count && current.first <= inView.first && inView.end <= current.end) return current;
  return { first: Math.max(0, inView.first - margin), end: Math.min(count, inView.end + margin) };
}
