// The change-key dialog's work: testing the new key (optional) and replacing the stored one.
import { useCallback, useState } from 'react';
import { errorText } from '../../shared';
import type { ProviderPreset } from '../catalog';
import { NEED_KEY, TEST_FAILED, type TestState } from '../form/useProviderForm';
import { testAiConnection, updateAiProviderKey } from '../nativeCommands';
import { useSaveStep } from './useSaveStep';

export function useChangeKey(provider: string, cloudProvider: ProviderPreset | undefined, onSaved: () => void) {
  const [apiKey, setApiKeyText] = useState('');
  const [showKey, setShowKey] = useState(false);
  const [test, setTest] = useState<TestState>({ status: 'idle', message: '' });
  const step = useSaveStep(onSaved);
  const { clearMessage } = step;
  const key = apiKey.trim();

  const setApiKey = useCallback((value: string) => {
    setApiKeyText(value);
    setTest({ status: 'idle', message: '' });
    clearMessage();
  }, [clearMessage]);

  const runTest = async () => {
    if (!key) return setTest({ status: 'failed', message: NEED_KEY });
    setTest({ status: 'testing', message: '' });
    try {
      await testAiConnection({
        provider,
        apiKey: key,
        baseUrl: cloudProvider?.baseUrl,
        authHeader: cloudProvider?.authHeader ?? false,
      });
      setTest({ status: 'success', message: '连接测试通过' });
    } catch (e) {
      setTest({ status: 'failed', message: errorText(e, TEST_FAILED) });
    }
  };

  /** Answers whether the key was stored. */
  const save = async (): Promise<boolean> => {
    if (!key) return step.refuse('请输入 API Key');
    return step.run(() => updateAiProviderKey(provider, key));
  };

  return { setApiKey, key, showKey, setShowKey, test, runTest, saving: step.saving, saveMessage: step.saveMessage, save };
}
