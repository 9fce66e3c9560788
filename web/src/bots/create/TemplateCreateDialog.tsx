// Creating a bot from a cloud template: pick a template (grid by category), adjust the form,
// create the cloud bot, its local agent with the template's knowledge skills, and the binding.
import { useEffect, useMemo, useState } from 'react';
import { CategoryTabs, ModalShell, absoluteAvatarUrl } from '../../frame';
import { agentIdFromName, buildIdentityContent } from '../identity';
import { avatarLetter } from '../deviceGroups';
import { avatarPathOf } from './createBot';
import { BotCreateForm } from './BotCreateForm';
import { knowledgeCodeFor, usedCategories, useTemplateCatalog, type BotTemplate } from './useTemplateCatalog';
import { useCreateBotForm, type CreateDialogProps } from './useCreateBotForm';
import '../bots.css';

const FIRST_CATEGORY = '基设';

export function TemplateCreateDialog(props: CreateDialogProps) {
  const { templates, categories, knowledge } = useTemplateCatalog(props.isOpen);
  const form = useCreateBotForm(props);
  const [active, setActive] = useState(FIRST_CATEGORY);
  const [chosen, setChosen] = useState<BotTemplate | null>(null);
  const shown = useMemo(() => usedCategories(categories, templates), [categories, templates]);

  useEffect(() => {
    if (shown.length > 0 && !shown.some((c) => c.category === active)) setActive(shown[0].category);
  }, [shown, active]);
  useEffect(() => {
    if (!props.isOpen) {
      setChosen(null);
      setActive(FIRST_CATEGORY);
    }
  }, [props.isOpen]);

  const choose = (t: BotTemplate) => {
    setChosen(t);
    form.setAvatarUrl(avatarPathOf(t.avatar_path));
    form.setName(t.name);
    form.setIdentityText(t.soul_content);
    form.setAgentId(agentIdFromName(t.name));
  };

  return (
    <ModalShell isOpen={props.isOpen} onClose={form.close} title="点击头像选择模板" size="lg" className="bot-dialog">
      <div className="bot-template">
        <div className="bot-template__grid tdr-scroll" data-testid="bot-template-grid">
          {templates
            .filter((t) => t.category === active)
            .map((t) => (
              <button
                key={t.id}
                type="button"
                className={`bot-template__cell${chosen?.id === t.id ? ' is-selected' : ''}`}
                aria-pressed={chosen?.id === t.id}
                onClick={() => choose(t)}
              >
                <span className="bot-avatar bot-avatar--lg">
                  {t.avatar_path ? <img src={absoluteAvatarUrl(t.avatar_path)} alt="" /> : avatarLetter(t.name, '?')}
                </span>
                <span className="bot-template__name">{t.name}</span>
              </button>
            ))}
        </div>
        <CategoryTabs categories={shown} activeCategory={active} onSelect={setActive} />
      </div>
      <BotCreateForm
        form={form}
        avatarHint="点击更换头像"
        namePlaceholder="请输入机器人名称"
        identityLabel="IDENTITY 设置"
        identityPlaceholder="请输入机器人的 IDENTITY 设置..."
        onCreate={() =>
          void form.create({ identityContent: buildIdentityContent, knowledgeCode: knowledgeCodeFor(chosen, knowledge) })
        }
      />
    </ModalShell>
  );
}
