// One round swatch per palette colour; the chosen one carries a check mark.
import { Check } from 'lucide-react';
import { checkMarkColor, colorName, IDENTITY_GROUP_COLORS } from './palette';

export interface ColorSwatchesProps {
  value: string;
  onChange: (value: string) => void;
  /** Under the swatches, the chosen colour's name. */
  showName?: boolean;
}

export function ColorSwatches({ value, onChange, showName }: ColorSwatchesProps) {
  return (
    <div className="group-swatches">
      <div className="group-swatches__row" role="radiogroup" aria-label="选择颜色">
        {IDENTITY_GROUP_COLORS.map((c) => {
          const chosen = c.value.toUpperCase() === value.toUpperCase();
          return (
            <button
              key={c.value}
              type="button"
              role="radio"
              aria-checked={chosen}
              aria-label={c.name}
              title={c.name}
              className={`group-swatch${chosen ? ' is-chosen' : ''}`}
              style={{ background: c.value }}
              onClick={() => onChange(c.value)}
            >
              {chosen ? <Check size={16} strokeWidth={3} color={checkMarkColor(c.value)} /> : null}
            </button>
          );
        })}
      </div>
      {showName ? <div className="group-swatches__name">{colorName(value)}</div> : null}
    </div>
  );
}
