// A password field with a button that shows or hides the key (the button is skipped by Tab).
import { forwardRef, type KeyboardEvent } from 'react';
import { Eye, EyeOff } from 'lucide-react';

export interface KeyInputProps {
  value: string;
  onChange: (value: string) => void;
  shown: boolean;
  onToggleShown: () => void;
  placeholder: string;
  onKeyDown?: (e: KeyboardEvent<HTMLInputElement>) => void;
  testId?: string;
  label?: string;
}

export const KeyInput = forwardRef<HTMLInputElement, KeyInputProps>(function KeyInput(
  { value, onChange, shown, onToggleShown, placeholder, onKeyDown, testId, label = 'API Key' },
  ref,
) {
  return (
    <div className="mc-key-input">
      <input
        ref={ref}
        className="mc-input mc-key-input__field"
        type={shown ? 'text' : 'password'}
        aria-label={label}
        autoComplete="off"
        spellCheck={false}
        placeholder={placeholder}
        value={value}
        data-testid={testId}
        onChange={(e) => onChange(e.target.value)}
        onKeyDown={onKeyDown}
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
