// The two pickers' lists: levels (label, optionally with the level's icon) and identity groups
// (colour dot and name, the member's present group marked "当前" and inert).
import { PERMISSION_LEVEL_ICONS, PERMISSION_LEVEL_LABELS, type PermissionLevel } from '../levels';
import type { IdentityGroup } from '../identity/identityGroup';

export interface LevelChoicesProps {
  levels: readonly PermissionLevel[];
  busy: boolean;
  withIcons?: boolean;
  onPick: (level: PermissionLevel) => void;
}

export function LevelChoices({ levels, busy, withIcons, onPick }: LevelChoicesProps) {
  if (levels.length === 0) return <div className="choice-empty">没有可分配的权限级别</div>;
  return (
    <div className="choice-list">
      {levels.map((level) => (
        <button key={level} type="button" className="choice" disabled={busy} onClick={() => onPick(level)} data-testid={`level-choice-${level}`}>
          {withIcons ? <span aria-hidden>{PERMISSION_LEVEL_ICONS[level]}</span> : null}
          <span>{PERMISSION_LEVEL_LABELS[level]}</span>
        </button>
      ))}
    </div>
  );
}

export interface GroupChoicesProps {
  groups: readonly IdentityGroup[];
  loading: boolean;
  currentId: string | number | null | undefined;
  busy: boolean;
  emptyText: string;
  onPick: (group: IdentityGroup) => void;
}

export function GroupChoices({ groups, loading, currentId, busy, emptyText, onPick }: GroupChoicesProps) {
  if (loading) return <div className="admin-spinner admin-spinner--small" aria-label="加载中" />;
  if (groups.length === 0) return <div className="choice-empty">{emptyText}</div>;
  const current = currentId === null || currentId === undefined ? '' : String(currentId);
  return (
    <div className="choice-list">
      {groups.map((g) => {
        const isCurrent = g.id === current;
        return (
          <button
            key={g.id}
            type="button"
            className={`choice${isCurrent ? ' is-current' : ''}`}
            disabled={busy}
            aria-current={isCurrent || undefined}
            data-testid={`group-choice-${g.id}`}
            onClick={() => {
              if (!isCurrent) onPick(g);
            }}
          >
            <span className="choice__dot" style={{ background: g.color }} />
            <span className="choice__name">{g.name}</span>
            {isCurrent ? <span className="choice__badge">当前</span> : null}
          </button>
        );
      })}
    </div>
  );
}
