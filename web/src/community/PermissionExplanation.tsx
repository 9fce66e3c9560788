// The explanation of the five levels ("权限管理" of the community settings): one card per level,
// Owner first and open; at most one card open at a time.
import { useState } from 'react';
import { ChevronDown } from 'lucide-react';
import { PERMISSION_LEVEL_DETAILS, PERMISSION_LEVEL_ICONS, ROLE_DESCRIPTIONS } from './levels';
import './permissionExplanation.css';

export function PermissionExplanation() {
  const [open, setOpen] = useState(5);
  return (
    <section className="permission-explanation" data-testid="permission-explanation">
      <h3>权限级别说明</h3>
      <p className="permission-explanation__intro">汐朵权限共分 5 级，数值越大权力越大。点击展开查看详情。</p>
      {ROLE_DESCRIPTIONS.map((r) => {
        const isOpen = open === r.level;
        return (
          <div key={r.level} className={`permission-card${isOpen ? ' is-open' : ''}`}>
            <button
              type="button"
              className="permission-card__head"
              aria-expanded={isOpen}
              onClick={() => setOpen(isOpen ? 0 : r.level)}
            >
              <span aria-hidden>{PERMISSION_LEVEL_ICONS[r.level]}</span>
              <span className="permission-card__level">{r.level} 级</span>
              <span className="permission-card__name">{r.name}</span>
              <ChevronDown size={16} className="permission-card__chevron" />
            </button>
            {isOpen ? (
              <div className="permission-card__body">
                <p>{r.description}</p>
                <ul>
                  {PERMISSION_LEVEL_DETAILS[r.level].map((line) => (
                    <li key={line}>• {line}</li>
                  ))}
                </ul>
              </div>
            ) : null}
          </div>
        );
      })}
    </section>
  );
}
