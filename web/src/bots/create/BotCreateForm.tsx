// The fields both creation dialogs share: avatar, name, agent id with its workspace, identity,
// the error line and the two buttons.
import { useRef } from 'react';
import { Camera, Loader2 } from 'lucide-react';
import { absoluteAvatarUrl } from '../../frame';
import type { CreateBotForm } from './useCreateBotForm';

export interface BotCreateFormProps {
  form: CreateBotForm;
  avatarHint: string;
  namePlaceholder: string;
  identityLabel: string;
  identityPlaceholder: string;
  onCreate: () => void;
}

const EXAMPLE_AGENT_ID = 'my-assistant';

export function BotCreateForm({ form, avatarHint, namePlaceholder, identityLabel, identityPlaceholder, onCreate }: BotCreateFormProps) {
  const fileInput = useRef<HTMLInputElement>(null);
  const avatar = form.avatarUrl ? (form.avatarUrl.startsWith('data:') ? form.avatarUrl : absoluteAvatarUrl(form.avatarUrl)) : '';
  return (
    <div className="bot-form">
      <div className="bot-form__avatar-row">
        <button type="button" className="bot-form__avatar" aria-label={avatarHint} onClick={() => fileInput.current?.click()}>
          {avatar ? <img src={avatar} alt="" /> : <Camera size={22} />}
        </button>
        <span className="bot-form__hint">{avatarHint}</span>
        <input
          ref={fileInput}
          type="file"
          accept="image/*"
          hidden
          onChange={(e) => {
            const file = e.target.files?.[0];
            e.target.value = '';
            if (file) void form.uploadAvatar(file);
          }}
        />
      </div>
      <label className="bot-field">
        <span className="bot-field__label">机器人名称</span>
        <input
          className="bot-input"
          data-testid="bot-create-name"
          placeholder={namePlaceholder}
          value={form.name}
          onChange={(e) => form.setName(e.target.value)}
        />
      </label>
      <label className="bot-field">
        <span className="bot-field__label">
          Agent ID <span className="bot-field__note">（拼音/英文，不含标点）</span>
        </span>
        <input
          className="bot-input"
          data-testid="bot-create-agent-id"
          placeholder={EXAMPLE_AGENT_ID}
          value={form.agentId}
          onChange={(e) => form.setAgentId(e.target.value)}
        />
        <span className="bot-field__hint">工作目录：~/.openclaw/workspace/{form.agentId || EXAMPLE_AGENT_ID}</span>
      </label>
      <label className="bot-field">
        <span className="bot-field__label">{identityLabel}</span>
        <textarea
          className="bot-input bot-textarea"
          rows={4}
          data-testid="bot-create-identity"
          placeholder={identityPlaceholder}
          value={form.identityText}
          onChange={(e) => form.setIdentityText(e.target.value)}
        />
      </label>
      {form.error ? (
        <p className="bot-form__error" role="alert">
          {form.error}
        </p>
      ) : null}
      <div className="bot-form__actions">
        <button type="button" className="tdr-btn tdr-btn--ghost" onClick={form.close}>
          取消
        </button>
        <button
          type="button"
          className="tdr-btn tdr-btn--primary"
          data-testid="bot-create-submit"
          disabled={!form.canCreate}
          onClick={onCreate}
        >
          {form.busy ? <Loader2 size={15} className="bot-spin" /> : null}
          {form.busy ? '创建中...' : '创建并绑定'}
        </button>
      </div>
    </div>
  );
}
