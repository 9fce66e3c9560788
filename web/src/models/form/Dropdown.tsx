// A button that shows the chosen item and opens a list of choices; a press outside closes it.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { Check, ChevronDown } from 'lucide-react';

export interface DropdownItem {
  key: string;
  label: ReactNode;
  detail?: ReactNode;
}

export interface DropdownProps {
  label: string;
  value: ReactNode;
  items: DropdownItem[];
  selectedKey?: string;
  onPick: (key: string) => void;
  testId?: string;
}

export function Dropdown({ label, value, items, selectedKey, onPick, testId }: DropdownProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (e: MouseEvent) => {
      if (!root.current?.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);

  return (
    <div className="mc-dropdown" ref={root}>
      <button
        type="button"
        className={`mc-input mc-dropdown__button${open ? ' is-open' : ''}`}
        aria-label={label}
        aria-haspopup="listbox"
        aria-expanded={open}
        data-testid={testId}
        onClick={() => setOpen((o) => !o)}
      >
        <span className="mc-dropdown__value">{value}</span>
        <ChevronDown size={16} className="mc-dropdown__chevron" />
      </button>
      {open ? (
        <ul className="mc-dropdown__list tdr-scroll" role="listbox" aria-label={label}>
          {items.map((item) => (
            <li key={item.key}>
              <button
                type="button"
                role="option"
                aria-selected={item.key === selectedKey}
                className={`mc-dropdown__item${item.key === selectedKey ? ' is-selected' : ''}`}
                onClick={() => {
                  setOpen(false);
                  onPick(item.key);
                }}
              >
                <span className="mc-dropdown__item-label">{item.label}</span>
                {item.detail ? <span className="mc-dropdown__item-detail">{item.detail}</span> : null}
                {item.key === selectedKey ? <Check size={14} className="mc-dropdown__check" /> : null}
              </button>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
