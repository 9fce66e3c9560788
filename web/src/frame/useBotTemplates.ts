// The bot templates and their categories, loaded from the cloud once the grid mounts.
import { useEffect, useState } from 'react';
import { cloudClient, isRecord } from '../cloud';
import type { CategoryTab } from './CategoryTabs';

export interface BotTemplateAvatar {
  id: string;
  name: string;
  category: string;
  avatar_path: string;
}

function templatesOf(answer: unknown): BotTemplateAvatar[] {
  const list = Array.isArray(answer) ? answer : isRecord(answer) && Array.isArray(answer.templates) ? answer.templates : [];
  return list.filter((t): t is BotTemplateAvatar => isRecord(t) && typeof t.avatar_path === 'string');
}

function categoriesOf(answer: unknown): CategoryTab[] {
  return (Array.isArray(answer) ? answer : [])
    .filter((c): c is CategoryTab => isRecord(c) && typeof c.category === 'string')
    .map((c) => ({ category: c.category, tips: typeof c.tips === 'string' ? c.tips : undefined }));
}

/** The templates (null until they have loaded; empty after a failure) and the categories. */
export function useBotTemplates(): { templates: BotTemplateAvatar[] | null; categories: CategoryTab[] } {
  const [templates, setTemplates] = useState<BotTemplateAvatar[] | null>(null);
  const [categories, setCategories] = useState<CategoryTab[]>([]);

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

  return { templates, categories };
}
