// The member search of the settings' member lists. The field keeps its own text (nothing renders
// per key), so a key typed paints the field alone; the search it stands for (`value`, and the list
// filtered by it) follows once the text has been still for a moment after that paint. Keys typed
// faster than the list could follow are followed once, by the last, so the list's work never lands
// between two keys and delays the second. Text typed just before the field goes is handed on as it
// goes.
import { startTransition, useEffect, useRef } from 'react';

/** How long the text stays unchanged after its paint before the search follows it. */
export const FOLLOW_AFTER_MS = 100;

export interface AdminSearchFieldProps {
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  testId: string;
}

/** Hands `text` on unless it is the search already. */
function handOn(text: string, to: Pick<AdminSearchFieldProps, 'value' | 'onChange'>): void {
  if (text !== to.value) to.onChange(text);
}

interface Pending {
  frame: number;
  timer?: ReturnType<typeof setTimeout>;
}

export function AdminSearchField({ value, onChange, placeholder, testId }: AdminSearchFieldProps) {
  const input = useRef<HTMLInputElement>(null);
  const text = useRef(value);
  const latest = useRef({ value, onChange });
  latest.current = { value, onChange };
  const pending = useRef<Pending | null>(null);

  const cancel = () => {
    if (!pending.current) return;
    cancelAnimationFrame(pending.current.frame);
    clearTimeout(pending.current.timer);
    pending.current = null;
  };
  const typed = (typedText: string) => {
    text.current = typedText;
    cancel();
    // A frame callback runs just before the paint; a timer set there runs after it.
    const p: Pending = { frame: 0 };
    p.frame = requestAnimationFrame(() => {
      p.timer = setTimeout(() => {
        pending.current = null;
        startTransition(() => handOn(text.current, latest.current));
      }, FOLLOW_AFTER_MS);
    });
    pending.current = p;
  };

  // A search set elsewhere (a reset, not the text handed on) shows in the field.
  useEffect(() => {
    if (pending.current || value === text.current) return;
    text.current = value;
    if (input.current) input.current.value = value;
  }, [value]);

  useEffect(
    () => () => {
      const p = pending.current;
      if (p) {
        cancelAnimationFrame(p.frame);
        clearTimeout(p.timer);
      }
      handOn(text.current, latest.current);
    },
    [],
  );

  return (
    <div className="admin-search-box">
      <input
        ref={input}
        className="admin-input admin-search"
        defaultValue={value}
        placeholder={placeholder}
        onChange={(e) => typed(e.target.value)}
        data-testid={testId}
      />
    </div>
  );
}
