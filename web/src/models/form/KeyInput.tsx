// A password field with a button that shows or hides the key (the button is skipped by Tab).
import { forwardRef, type KeyboardEvent } from 'react';
import { Eye, EyeOff } from 'lucide-react';
import { PlainField } from './PlainField';
import { useStableHandler } from './useStableHandler';

export interface KeyInputProps {
  onChange: (value: string) => void;
  shown: boolean;
  onToggleShown: () => void;
  placeholder: string;
  onKeyDown?: (e: KeyboardEvent<HTMLInputElement>) => void;
  testId?: string;
  label?: string;
}

export const KeyInput = forwardRef<HTMLInputElement, KeyInputProps>(function KeyInput(
  { onChange, shown, onToggleShown, placeholder, onKeyDown, testId, label = 'API Key' },
  ref,
) {
  const onText = useStableHandler(onChange);
  const keyDown = useStableHandler((e: KeyboardEvent<HTMLInputElement>) => onKeyDown?.(e));
  return (
    <div className="mc-key-input">
      <PlainField
        ref={ref}
        className="mc-input mc-key-input__field"
        type={shown ? 'text' : 'password'}
        aria-label={label}
        autoComplete="off"
        spellCheck={false}
        placeholder={placeholder}
        testId={testId}
        onText={onText}
        onKeyDown={keyDown}
      />
      <button
        type="button"
        className="mc-key-input__toggle"
        tabIndex={-1}
        aria-label={shown ? '隐藏 Key' : '显示 Key'}
        title={shown ? '隐藏' : '显示'}
        onClick={onToggleShown}
      >
        {shown ? <EyeOff size={16} /> : <Eye size={16} />}
      </button>
    </div>
  );
});
