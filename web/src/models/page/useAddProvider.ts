// The add-provider dialog's work: the provider form (a test is offered, not required) and adding.
import { CUSTOM_FALLBACK, type ProviderPreset } from '../catalog';
import { NEED_BASE_URL, useProviderForm } from '../form/useProviderForm';
import { configureAiProvider } from '../nativeCommands';
import { useSaveStep } from './useSaveStep';

export function useAddProvider(providers: ProviderPreset[], onSaved: () => void) {
  const step = useSaveStep(onSaved);
  const form = useProviderForm(providers[0] ?? CUSTOM_FALLBACK, { onKeyEdited: step.clearMessage });

  /** Answers whether the provider was added. */
  const add = async (): Promise<boolean> => {
    if (!form.key) return step.refuse('请输入 API Key');
    if (form.custom && !form.baseUrl) return step.refuse(NEED_BASE_URL);
    return step.run(() => configureAiProvider(form.configureArgs()));
  };

  return { form, saving: step.saving, saveMessage: step.saveMessage, add };
}
