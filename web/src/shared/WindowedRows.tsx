// A long list of equal-pitch rows of which only those in view (plus `margin` rows on each side) are
// drawn; the rows not drawn are held as space so the scrolling box around the list scrolls over all
// of it. The list carries `data-count`, the number of rows it holds, for whoever counts them (the
// drawn rows are fewer).
import { Fragment, useRef, type ReactNode } from 'react';
import { useRowWindow } from './useRowWindow';

export interface WindowedRowsProps<T> {
  items: readonly T[];
  /** A row's height plus the gap under it, in pixels: every row must keep to it. */
  pitch: number;
  /** Rows drawn beyond each edge of the view. */
  margin: number;
  keyOf: (item: T) => string;
  row: (item: T) => ReactNode;
  className: string;
  /** The class of the two spacers standing for the rows not drawn. */
  spaceClassName: string;
  /** The number given as `data-count` (the items by default). */
  count?: number;
  testId?: string;
}

export function WindowedRows<T>({ items, pitch, margin, keyOf, row, className, spaceClassName, count, testId }: WindowedRowsProps<T>) {
  const listRef = useRef<HTMLDivElement>(null);
  const shown = useRowWindow(listRef, items.length, pitch, margin);
  return (
    <div ref={listRef} className={className} data-count={count ?? items.length} data-testid={testId}>
      {shown.before > 0 ? <div className={spaceClassName} style={{ height: shown.before }} aria-hidden /> : null}
      {items.slice(shown.first, shown.end).map((item) => (
        <Fragment key={keyOf(item)}>{row(item)}</Fragment>
      ))}
      {shown.after > 0 ? <div className={spaceClassName} style={{ height: shown.after }} aria-hidden /> : null}
    </div>
  );
}
