// The member list of the community and channel settings: rows of one pitch (admin.css:
// `.admin-member`, `.admin-group-heading`), only those in the settings pane's view drawn, so three
// hundred members open and filter as fast as thirty.
import type { ReactNode } from 'react';
import { WindowedRows } from '../shared';

/** A member row's (and a group heading's) height; the rows have no gap. */
export const ADMIN_ROW_PITCH = 52;
const MARGIN_ROWS = 6;

export interface AdminMemberListProps<T> {
  items: readonly T[];
  keyOf: (item: T) => string;
  row: (item: T) => ReactNode;
  /** The members the list holds (its `data-count`), when items hold more than members. */
  count?: number;
  testId: string;
}

export function AdminMemberList<T>({ items, keyOf, row, count, testId }: AdminMemberListProps<T>) {
  return (
    <WindowedRows
      items={items}
      pitch={ADMIN_ROW_PITCH}
      margin={MARGIN_ROWS}
      keyOf={keyOf}
      row={row}
      count={count}
      className="admin-member-list"
      spaceClassName="admin-member-list__space"
      testId={testId}
    />
  );
}
