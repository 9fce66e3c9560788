// The add-provider dialog's work: the provider form (a test is offered, not required) and adding.
import { useState } from 'react';
import { errorText } from '../../shared';
import { CUSTOM_FALLBACK, type ProviderPreset } from '../catalog';
import { NEED_BASE_URL, useProviderForm } from '../form/useProviderForm';
import { configureAiProvider } from '../nativeCommands';

export function useAddProvider(providers: ProviderPreset[], onSaved: () => void) {
  const [saving, setSaving] = useState(false);
  const [saveMessage, setSaveMessage] = useState('');
  const form = useProviderForm(providers[0] ?? CUSTOM_FALLBACK, { onKeyEdited: () => setSaveMessage('') });

  /** Answers whether the provider was added. */
  const add = async (): Promise<boolean> => {
    if (!form.key) {
      setSaveMessage('请输入 API Key');
      return false;
    }
    if (form.custom && !form.baseUrl) {
      setSaveMessage(NEED_BASE_URL);
      return false;
    }
    setSaving(true);
    setSaveMessage('');
    try {
      await configureAiProvider(form.configureArgs());
      onSaved();
      return true;
    } catch (e) {
      setSaveMessage(errorText(e, '保存失败'));
      return false;
    } finally {
      setSaving(false);
    }
  };

  return { form, saving, saveMessage, add };
}
