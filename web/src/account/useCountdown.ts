// A once-a-second countdown for "send code again" buttons.
import { useCallback, useEffect, useRef, useState } from 'react';

export const CODE_RESEND_SECONDS = 60;

export function useCountdown() {
  const [remaining, setRemaining] = useState(0);
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);

  const stop = useCallback(() => {
    if (timer.current !== null) clearInterval(timer.current);
    timer.current = null;
  }, []);

  const start = useCallback(
    (seconds: number = CODE_RESEND_SECONDS) => {
      stop();
      setRemaining(seconds);
      timer.current = setInterval(() => {
        setRemaining((n) => {
          if (n <= 1) {
            stop();
            return 0;
          }
          return n - 1;
        });
      }, 1000);
    },
    [stop],
  );

  const reset = useCallback(() => {
    stop();
    setRemaining(0);
  }, [stop]);

  useEffect(() => stop, [stop]);

  return { remaining, running: remaining > 0, start, reset };
}
