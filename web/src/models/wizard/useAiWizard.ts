// The wizard's work: detection (a gateway token and a configured provider finish it at once), the
// provider list (the cloud's when it has one), the form, and saving after a passed test.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorText } from '../../shared';
import { AiProviderCatalog, builtInProviders, CUSTOM_PROVIDER, type ProviderPreset } from '../catalog';
import { fetchCloudProviders } from '../cloudProviders';
import { configureAiProvider, getOpenclawToken, hasAiProvider } from '../nativeCommands';
import { useProviderForm } from '../form/useProviderForm';

export const DETECT_WAIT_MS = 800;
export const FOCUS_DELAY_MS = 300;
export const COMPLETE_DELAY_MS = 1500;
export const NO_TOKEN = '(未检测到)';

export type WizardScreen = 'detect' | 'config';

/** Whether a gateway token and a configured provider make the form unnecessary. Never fails. */
async function providerConfigured(): Promise<boolean> {
  let token: unknown;
  try {
    token = await getOpenclawToken();
  } catch {
    return false;
  }
  if (typeof token !== 'string' || token === '' || token === NO_TOKEN) return false;
  try {
    return (await hasAiProvider()) === true;
  } catch {
    return false;
  }
}

export function useAiWizard(onComplete: () => void) {
  const [screen, setScreen] = useState<WizardScreen>('detect');
  const [providers, setProviders] = useState<ProviderPreset[]>(builtInProviders);
  const [saving, setSaving] = useState(false);
  const [saveMessage, setSaveMessage] = useState('');
  const completeRef = useRef(onComplete);
  completeRef.current = onComplete;
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);

  const form = useProviderForm(AiProviderCatalog[0], {
    onTestPassed: (answer) => console.log('[AI Wizard] Test result:', answer),
    onKeyEdited: () => setSaveMessage(''),
  });

  useEffect(() => {
    let live = true;
    const later = (ms: number) =>
      new Promise<void>((resolve) => {
        timers.current.push(setTimeout(resolve, ms));
      });
    void fetchCloudProviders().then((list) => {
      if (live && list.length > 0) setProviders([...list, CUSTOM_PROVIDER]);
    });
    void (async () => {
      await later(DETECT_WAIT_MS);
      if (!live) return;
      if (await providerConfigured()) {
        if (!live) return;
        console.log('[AI Wizard] AI provider already configured, skipping');
        completeRef.current();
        return;
      }
      if (live) setScreen('config');
    })();
    const pending = timers.current;
    return () => {
      live = false;
      pending.forEach(clearTimeout);
    };
  }, []);

  const canSave = form.key !== '' && form.test.status === 'success' && !saving;

  const save = useCallback(async () => {
    if (!form.key) return setSaveMessage('请输入 API Key');
    if (form.test.status !== 'success') return setSaveMessage('请先通过连接测试');
    setSaving(true);
    setSaveMessage('');
    try {
      await configureAiProvider(form.configureArgs());
      console.log('[AI Wizard] Configuration saved');
      timers.current.push(setTimeout(() => completeRef.current(), COMPLETE_DELAY_MS));
    } catch (e) {
      setSaveMessage(errorText(e, '保存配置失败'));
      setSaving(false);
    }
  }, [form]);

  const skip = useCallback(() => completeRef.current(), []);

  return { screen, providers, form, saving, saveMessage, canSave, save, skip };
}
