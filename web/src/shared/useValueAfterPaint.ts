// A value that follows `value` just after the next paint: what changed paints at once (a key typed
// into a search field), and the slower work hanging on the value (filtering and drawing a long list)
// runs right after that paint, as a transition that a further change interrupts. Changes in quick
// succession are followed once, by the last.
import { startTransition, useEffect, useState } from 'react';

export function useValueAfterPaint<T>(value: T): T {
  const [followed, setFollowed] = useState(value);
  useEffect(() => {
    if (Object.is(value, followed)) return undefined;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // A frame callback runs just before the paint; a timer set there runs after it.
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => startTransition(() => setFollowed(value)), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [value, followed]);
  return followed;
}
