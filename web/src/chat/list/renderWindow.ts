// Which of the held messages the list draws. Opening a conversation draws its newest rows only; older
// held rows are revealed a batch at a time as the user scrolls up, before any older page is asked of
// the cloud. New messages and pages the user asked for are always drawn.
import type { ServerMessage } from '../../store';

/** Rows drawn when a conversation opens, and rows revealed per step upwards. */
export const RENDER_BATCH = 30;

/** The smallest timestamp drawn when a conversation opens with these (sorted) messages. */
export const initialWindowStart = (sorted: readonly ServerMessage[]): number =>
  sorted.length > RENDER_BATCH ? sorted[sorted.length - RENDER_BATCH].timestamp : Number.NEGATIVE_INFINITY;

/** Index of the first drawn row. */
export function firstShownIndex(sorted: readonly ServerMessage[], windowStart: number): number {
  let lo = 0;
  let hi = sorted.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sorted[mid].timestamp < windowStart) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** The window start after revealing one more batch above the first drawn row. */
export function revealMore(sorted: readonly ServerMessage[], windowStart: number): number {
  const first = firstShownIndex(sorted, windowStart);
  const next = first - RENDER_BATCH;
  return next <= 0 ? Number.NEGATIVE_INFINITY : sorted[next].timestamp;
}
