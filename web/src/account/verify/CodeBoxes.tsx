// Six one-digit boxes: typing moves on, Backspace in an empty box moves back, pasting fills them.
import { useEffect, useRef, type ClipboardEvent, type KeyboardEvent } from 'react';

export interface CodeBoxesProps {
  digits: string[];
  onType: (index: number, text: string) => void;
  /** Answers how many digits the pasted text held. */
  onPaste: (text: string) => number;
  /** Changing this number puts the focus into the first box. */
  focusFirst: number;
  disabled?: boolean;
}

export function CodeBoxes({ digits, onType, onPaste, focusFirst, disabled }: CodeBoxesProps) {
  const boxes = useRef<(HTMLInputElement | null)[]>([]);
  const focus = (index: number) => boxes.current[Math.max(0, Math.min(index, digits.length - 1))]?.focus();

  useEffect(() => {
    boxes.current[0]?.focus();
  }, [focusFirst]);

  const handleKeyDown = (index: number) => (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Backspace' && !digits[index] && index > 0) {
      e.preventDefault();
      focus(index - 1);
    } else if (e.key === 'ArrowLeft') focus(index - 1);
    else if (e.key === 'ArrowRight') focus(index + 1);
  };

  const handlePaste = (e: ClipboardEvent<HTMLInputElement>) => {
    e.preventDefault();
    const count = onPaste(e.clipboardData.getData('text'));
    if (count > 0) focus(count);
  };

  return (
    <div className="code-boxes" role="group" aria-label="验证码">
      {digits.map((digit, index) => (
        <input
          key={index}
          ref={(el) => {
            boxes.current[index] = el;
          }}
          className={digit ? 'code-box filled' : 'code-box'}
          inputMode="numeric"
          autoComplete={index === 0 ? 'one-time-code' : 'off'}
          aria-label={`第 ${index + 1} 位`}
          data-testid={`code-box-${index}`}
          value={digit}
          disabled={disabled}
          onChange={(e) => {
            const typed = e.target.value.replace(/\D/g, '');
            onType(index, e.target.value);
            if (typed) focus(index + 1);
          }}
          onKeyDown={handleKeyDown(index)}
          onPaste={handlePaste}
          onFocus={(e) => e.target.select()}
        />
      ))}
    </div>
  );
}
