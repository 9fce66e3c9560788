// The change-key dialog's work: testing the new key (optional) and replacing the stored one.
import { useCallback, useState } from 'react';
import { errorText } from '../../shared';
import type { ProviderPreset } from '../catalog';
import { NEED_KEY, TEST_FAILED, type TestState } from '../form/useProviderForm';
import { testAiConnection, updateAiProviderKey } from '../nativeCommands';

export function useChangeKey(provider: string, cloudProvider: ProviderPreset | undefined, onSaved: () => void) {
  const [apiKey, setApiKeyText] = useState('');
  const [showKey, setShowKey] = useState(false);
  const [test, setTest] = useState<TestState>({ status: 'idle', message: '' });
  const [saving, setSaving] = useState(false);
  const [saveMessage, setSaveMessage] = useState('');
  const key = apiKey.trim();

  const setApiKey = useCallback((value: string) => {
    setApiKeyText(value);
    setTest({ status: 'idle', message: '' });
    setSaveMessage('');
  }, []);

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
    if (!key) {
      setSaveMessage('请输入 API Key');
      return false;
    }
    setSaving(true);
    try {
      await updateAiProviderKey(provider, key);
      onSaved();
      return true;
    } catch (e) {
      setSaveMessage(errorText(e, '保存失败'));
      return false;
    } finally {
      setSaving(false);
    }
  };

  return { setApiKey, key, showKey, setShowKey, test, runTest, saving, saveMessage, save };
}
