// The bot templates' avatars by category; a click picks one (as an absolute address).
import { useEffect, useMemo, useState } from 'react';
import { absoluteAvatarUrl } from './avatarUrl';
import { CategoryTabs, type CategoryTab } from './CategoryTabs';
import { useBotTemplates, type BotTemplateAvatar } from './useBotTemplates';
import './avatars.css';

export interface TemplateAvatarGridProps {
  selectedUrl?: string | null;
  onSelect: (url: string) => void;
}

const PREFERRED_CATEGORY = '基设';

/** The categories that hold at least one template, in the cloud's order. */
export function shownCategories(categories: readonly CategoryTab[], templates: readonly BotTemplateAvatar[]): CategoryTab[] {
  const used = new Set(templates.map((t) => t.category));
  return categories.filter((c) => used.has(c.category));
}

export function isSelectedTemplate(selectedUrl: string | null | undefined, avatarPath: string): boolean {
  if (!selectedUrl) return false;
  return selectedUrl === avatarPath || selectedUrl === absoluteAvatarUrl(avatarPath) || selectedUrl.endsWith(avatarPath);
}

export function TemplateAvatarGrid({ selectedUrl, onSelect }: TemplateAvatarGridProps) {
  const { templates, categories } = useBotTemplates();
  const [active, setActive] = useState(PREFERRED_CATEGORY);
  const [broken, setBroken] = useState<ReadonlySet<string>>(new Set());

  const shown = useMemo(() => shownCategories(categories, templates ?? []), [categories, templates]);
  useEffect(() => {
    if (shown.length > 0 && !shown.some((c) => c.category === active)) setActive(shown[0].category);
  }, [shown, active]);

  if (templates === null) return <div className="avatar-picker__loading">加载中...</div>;
  const inCategory = templates.filter((t) => t.category === active && !broken.has(t.avatar_path));
  return (
    <div className="template-grid">
      <div className="template-grid__cells tdr-scroll">
        {inCategory.map((t) => {
          const selected = isSelectedTemplate(selectedUrl, t.avatar_path);
          return (
            <button
              key={t.id ?? t.avatar_path}
              type="button"
              title={t.name}
              className={`avatar-picker__cell${selected ? ' is-selected' : ''}`}
              aria-pressed={selected}
              onClick={() => onSelect(absoluteAvatarUrl(t.avatar_path))}
            >
              <img
                src={absoluteAvatarUrl(t.avatar_path)}
                alt={t.name}
                loading="lazy"
                onError={() => setBroken((s) => new Set(s).add(t.avatar_path))}
              />
            </button>
          );
        })}
      </div>
      <CategoryTabs categories={shown} activeCategory={active} onSelect={setActive} />
    </div>
  );
}

export default TemplateAvatarGrid;
