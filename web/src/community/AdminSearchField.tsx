// The member search of the settings' member lists. The field holds its own text, so a key typed
// redraws the field alone and paints at once; the search it stands for (`value`, and the list
// filtered by it) follows just after that paint, once for keys typed in quick succession. Text typed
// in the last frame before the field goes is handed on as it goes.
import { startTransition, useEffect, useRef, useState } from 'react';
import { useValueAfterPaint } from '../shared';

export interface AdminSearchFieldProps {
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  testId: string;
}

export function AdminSearchField({ value, onChange, placeholder, testId }: AdminSearchFieldProps) {
  const [text, setText] = useState(value);
  const followed = useValueAfterPaint(text);
  const latest = useRef({ text, value, onChange });
  latest.current = { text, value, onChange };

  useEffect(() => {
    if (followed !== latest.current.value) startTransition(() => latest.current.onChange(followed));
  }, [followed]);
  useEffect(
    () => () => {
      const { text: last, value: handed, onChange: hand } = latest.current;
      if (last !== handed) hand(last);
    },
    [],
  );

  return (
    <div className="admin-search-box">
      <input
        className="admin-input admin-search"
        value={text}
        placeholder={placeholder}
        onChange={(e) => setText(e.target.value)}
        data-testid={testId}
      />
    </div>
  );
}
