// The member search of the settings' member lists. The field holds its own text, so a key typed
// redraws the field alone and paints at once; the search it stands for (`onChange`, and the list
// filtered by it) follows just after that paint in one transition, once for keys typed in quick
// succession. Text typed in the last frame before the field goes is handed on as it goes.
import { useEffect, useRef, useState } from 'react';
import { useAfterPaint } from '../shared';

export interface AdminSearchFieldProps {
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  testId: string;
}

export function AdminSearchField({ value, onChange, placeholder, testId }: AdminSearchFieldProps) {
  const [text, setText] = useState(value);
  const afterPaint = useAfterPaint();
  const latest = useRef({ text, value, onChange });
  latest.current = { text, value, onChange };

  useEffect(
    () => () => {
      const { text: last, value: handed, onChange: hand } = latest.current;
      if (last !== handed) hand(last);
    },
    [],
  );

  const type = (next: string) => {
    setText(next);
    afterPaint(() => {
      if (next !== latest.current.value) latest.current.onChange(next);
    });
  };

  return (
    <div className="admin-search-box">
      <input
        className="admin-input admin-search"
        value={text}
        placeholder={placeholder}
        onChange={(e) => type(e.target.value)}
        data-testid={testId}
      />
    </div>
  );
}
