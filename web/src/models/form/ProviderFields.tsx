// The fields of the provider form: provider, model (not for the custom entry), the custom base
// URL, and the key with its "获取 Key" link.
import type { KeyboardEvent, Ref } from 'react';
import { ExternalLink } from 'lucide-react';
import { CUSTOM_BASE_URL_EXAMPLE, CUSTOM_KEY_EXAMPLE, type ProviderPreset } from '../catalog';
import { Dropdown } from './Dropdown';
import { KeyInput } from './KeyInput';
import { PlainField } from './PlainField';
import type { ProviderForm } from './useProviderForm';

export interface ProviderFieldsProps {
  form: ProviderForm;
  providers: ProviderPreset[];
  keyRef?: Ref<HTMLInputElement>;
  onKeyEnter?: () => void;
}

export function ProviderFields({ form, providers, keyRef, onKeyEnter }: ProviderFieldsProps) {
  const models = form.selected.models;
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter' && onKeyEnter) {
      e.preventDefault();
      onKeyEnter();
    }
  };
  return (
    <div className="mc-fields">
      <div className="mc-field">
        <span className="mc-field__label">模型提供商</span>
        <Dropdown
          label="模型提供商"
          testId="provider-select"
          value={form.selected.name}
          selectedKey={form.selected.id}
          items={providers.map((p) => ({ key: p.id, label: p.name }))}
          onPick={(id) => {
            const p = providers.find((x) => x.id === id);
            if (p) form.selectProvider(p);
          }}
        />
      </div>

      {!form.custom && models.length > 0 ? (
        <div className="mc-field">
          <span className="mc-field__label">模型</span>
          <Dropdown
            label="模型"
            testId="model-select"
            value={form.model?.name ?? '选择模型'}
            selectedKey={form.modelId}
            items={models.map((m) => ({ key: m.id, label: m.name, detail: m.id }))}
            onPick={form.setModelId}
          />
        </div>
      ) : null}

      {form.custom ? (
        <label className="mc-field">
          <span className="mc-field__label">API Base URL</span>
          <PlainField
            className="mc-input"
            testId="custom-base-url"
            spellCheck={false}
            placeholder={CUSTOM_BASE_URL_EXAMPLE}
            defaultValue={form.customBaseUrl}
            onText={form.setCustomBaseUrl}
          />
        </label>
      ) : null}

      <div className="mc-field">
        <span className="mc-field__label mc-field__label--row">
          API Key
          {form.selected.docsUrl ? (
            <a className="mc-link" href={form.selected.docsUrl} target="_blank" rel="noreferrer">
              获取 Key <ExternalLink size={12} />
            </a>
          ) : null}
        </span>
        <KeyInput
          ref={keyRef}
          testId="api-key"
          onChange={form.setApiKey}
          shown={form.showKey}
          onToggleShown={() => form.setShowKey(!form.showKey)}
          placeholder={form.custom ? CUSTOM_KEY_EXAMPLE : '输入你的 API Key'}
          onKeyDown={onKeyDown}
        />
      </div>
    </div>
  );
}
