// A text field whose text lives in the field itself: React does not render it again while the user
// types, so a keystroke costs the field alone (React sets an <input>'s type and name again on every
// render of it). The text goes out through `onText`; a new `resetKey` empties the field, and
// `defaultValue` is the text a field shown again starts with (the caller's last `onText`).
import { forwardRef, memo, type InputHTMLAttributes } from 'react';

export interface PlainFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange'> {
  onText: (text: string) => void;
  resetKey?: number;
  testId?: string;
}

export const PlainField = memo(
  forwardRef<HTMLInputElement, PlainFieldProps>(function PlainField({ onText, resetKey, testId, ...rest }, ref) {
    return <input key={resetKey} ref={ref} data-testid={testId} {...rest} onChange={(e) => onText(e.target.value)} />;
  }),
);
