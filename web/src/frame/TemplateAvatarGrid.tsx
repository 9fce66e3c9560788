// The bot templates' avatars by category; a click picks one (as an absolute address).
import { useEffect, useMemo, useState } from 'react';
import { cloudClient } from '../cloud';
import { isRecord } from '../cloud/normalize';
import { absoluteAvatarUrl } from './avatarUrl';
import { CategoryTabs, type CategoryTab } from './CategoryTabs';
import './avatars.css';

export interface TemplateAvatarGridProps {
  selectedUrl?: string | null;
  onSelect: (url: string) => void;
}

export interface BotTemplateAvatar {
  id: string;
  name: string;
  category: string;
  avatar_path: string;
}

const PREFERRED_CATEGORY = '基设';

function templatesOf(answer: unknown): BotTemplateAvatar[] {
  const list = Array.isArray(answer) ? answer : isRecord(answer) && Array.isArray(answer.templates) ? answer.templates : [];
  return list.filter((t): t is BotTemplateAvatar => isRecord(t) && typeof t.avatar_path === 'string');
}

function categoriesOf(answer: unknown): CategoryTab[] {
  return (Array.isArray(answer) ? answer : [])
    .filter((c): c is CategoryTab => isRecord(c) && typeof c.category === 'string')
    .map((c) => ({ category: c.category, tips: typeof c.tips === 'string' ? c.tips : undefined }));
}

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
  const [templates, setTemplates] = useState<BotTemplateAvatar[] | null>(null);
  const [categories, setCategories] = useState<CategoryTab[]>([]);
  const [active, setActive] = useState(PREFERRED_CATEGORY);
  const [broken, setBroken] = useState<ReadonlySet<string>>(new Set());

  useEffect(() => {
    let live = true;
    cloudClient
      .getBotTemplates()
      .then((answer) => live && setTemplates(templatesOf(answer)))
      .catch((e: unknown) => {
        console.error('[TemplateAvatarGrid] Failed to load bot templates:', e);
        if (live) setTemplates([]);
      });
    cloudClient
      .getBotTemplateCategories()
      .then((answer) => live && setCategories(categoriesOf(answer)))
      .catch((e: unknown) => console.error('[TemplateAvatarGrid] Failed to load template categories:', e));
    return () => {
      live = false;
    };
  }, []);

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
