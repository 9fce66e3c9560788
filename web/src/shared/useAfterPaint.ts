// Work to run just after the next paint: what changed paints at once (a key typed into a search
// field), and the slower work hanging on it (filtering and drawing a long list) runs right after
// that paint, as a transition, in one render. A newer call replaces a pending one, so changes in
// quick succession are followed once, by the last. Work still pending when the caller goes is
// dropped.
import { startTransition, useCallback, useEffect, useRef } from 'react';

interface Pending {
  frame: number;
  timer?: ReturnType<typeof setTimeout>;
}

/** Answers a stable `schedule(work)`: `work` runs in a transition just after the next paint, in place of any pending. */
export function useAfterPaint(): (work: () => void) => void {
  const pending = useRef<Pending | null>(null);

  const cancel = useCallback(() => {
    const p = pending.current;
    if (!p) return;
    cancelAnimationFrame(p.frame);
    clearTimeout(p.timer);
    pending.current = null;
  }, []);

  useEffect(() => cancel, [cancel]);

  return useCallback(
    (work: () => void) => {
      cancel();
      // A frame callback runs just before the paint; a timer set there runs after it.
      const p: Pending = {
        frame: requestAnimationFrame(() => {
          p.timer = setTimeout(() => {
            pending.current = null;
            startTransition(work);
          }, 0);
        }),
      };
      pending.current = p;
    },
    [cancel],
  );
}
