// The template dialog's catalogue: templates, knowledge categories and template categories,
// loaded each time the dialog opens (each failure only logged).
import { useEffect, useState } from 'react';
import { cloudClient, isRecord } from '../../cloud';

export interface BotTemplate {
  id: string;
  name: string;
  category: string;
  avatar_path: string;
  soul_content: string;
}

export interface TemplateCategory {
  category: string;
  tips?: string;
}

export interface KnowledgeCategory {
  name: string;
  category: string;
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');

function templatesOf(answer: unknown): BotTemplate[] {
  const list = isRecord(answer) && Array.isArray(answer.templates) ? answer.templates : Array.isArray(answer) ? answer : [];
  return list.filter(isRecord).map((t) => ({
    id: text(t.id) || text(t.name),
    name: text(t.name),
    category: text(t.category),
    avatar_path: text(t.avatar_path),
    soul_content: text(t.soul_content),
  }));
}

const recordsOf = (answer: unknown) => (Array.isArray(answer) ? answer.filter(isRecord) : []);

/** The knowledge code of a template's category, when a knowledge category has that name. */
export function knowledgeCodeFor(template: BotTemplate | null, knowledge: readonly KnowledgeCategory[]): string | undefined {
  if (!template) return undefined;
  return knowledge.find((k) => k.name === template.category)?.category || undefined;
}

/** The template categories that hold at least one template, in the cloud's order. */
export const usedCategories = (categories: readonly TemplateCategory[], templates: readonly BotTemplate[]) =>
  categories.filter((c) => templates.some((t) => t.category === c.category));

export function useTemplateCatalog(isOpen: boolean) {
  const [templates, setTemplates] = useState<BotTemplate[]>([]);
  const [categories, setCategories] = useState<TemplateCategory[]>([]);
  const [knowledge, setKnowledge] = useState<KnowledgeCategory[]>([]);

  useEffect(() => {
    if (!isOpen) return;
    let live = true;
    cloudClient
      .getBotTemplates()
      .then((a) => live && setTemplates(templatesOf(a)))
      .catch((e: unknown) => console.error('[CreateBot] Failed to load templates:', e));
    cloudClient
      .getKnowledgeCategories()
      .then((a) => live && setKnowledge(recordsOf(a).map((k) => ({ name: text(k.name), category: text(k.category) }))))
      .catch((e: unknown) => console.error('[CreateBot] Failed to load knowledge categories:', e));
    cloudClient
      .getBotTemplateCategories()
      .then((a) => live && setCategories(recordsOf(a).map((c) => ({ category: text(c.category), tips: text(c.tips) || undefined }))))
      .catch((e: unknown) => console.error('[CreateBot] Failed to load template categories:', e));
    return () => {
      live = false;
    };
  }, [isOpen]);

  return { templates, categories, knowledge };
}
