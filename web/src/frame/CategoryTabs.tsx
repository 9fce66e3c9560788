// A column of category buttons; a category with tips shows them in a tooltip to its left while hovered.
import { useState } from 'react';
import { createPortal } from 'react-dom';
import './avatars.css';

export interface CategoryTab {
  category: string;
  tips?: string;
}

export interface CategoryTabsProps {
  categories: readonly CategoryTab[];
  activeCategory: string;
  onSelect: (category: string) => void;
  title?: string;
}

const TOOLTIP_GAP = 10;
/** The tooltip never reaches further left than its widest size plus the window margin. */
export const TOOLTIP_MIN_RIGHT = 8 + 280;

/** The tooltip's right edge (window x) for a button whose left edge is at `buttonLeft`. */
export function tooltipRightEdge(buttonLeft: number): number {
  return Math.max(buttonLeft - TOOLTIP_GAP, TOOLTIP_MIN_RIGHT);
}

interface Tip {
  text: string;
  right: number;
  centerY: number;
}

export function CategoryTabs({ categories, activeCategory, onSelect, title = '类型' }: CategoryTabsProps) {
  const [tip, setTip] = useState<Tip | null>(null);

  return (
    <div className="category-tabs">
      <div className="category-tabs__title">{title}</div>
      <div className="category-tabs__list tdr-scroll" onScroll={() => setTip(null)}>
        {categories.map(({ category, tips }) => (
          <button
            key={category}
            type="button"
            className={`category-tabs__item${category === activeCategory ? ' is-active' : ''}`}
            aria-pressed={category === activeCategory}
            onClick={() => onSelect(category)}
            onMouseEnter={(e) => {
              if (!tips) return;
              const r = e.currentTarget.getBoundingClientRect();
              setTip({ text: tips, right: tooltipRightEdge(r.left), centerY: r.top + r.height / 2 });
            }}
            onMouseLeave={() => setTip(null)}
          >
            {category}
          </button>
        ))}
      </div>
      {tip
        ? createPortal(
            <div
              className="category-tabs__tooltip"
              role="tooltip"
              style={{ right: window.innerWidth - tip.right, top: tip.centerY }}
            >
              {tip.text}
            </div>,
            document.body,
          )
        : null}
    </div>
  );
}

export default CategoryTabs;
