// The provider form shared by the wizard and the add-provider dialog: provider and model choice,
// base URL of the custom entry, the key, and the connection test. Every edit of a tested value
// (provider, key, custom base URL) sends the test back to idle, and a test answered after such an
// edit is dropped, so a success always belongs to exactly the values on screen.
import { useCallback, useRef, useState } from 'react';
import { errorText } from '../../shared';
import { isCustom, type ModelPreset, type ProviderPreset } from '../catalog';
import { testAiConnection, type ConfigureProviderArgs } from '../nativeCommands';

export type TestStatus = 'idle' | 'testing' | 'success' | 'failed';

export interface TestState {
  status: TestStatus;
  message: string;
}

const IDLE: TestState = { status: 'idle', message: '' };

export const NEED_KEY = '请先输入 API Key';
export const NEED_BASE_URL = '自定义模式需要填写 API Base URL';
export const TEST_FAILED = '连接测试失败';

export interface ProviderFormOptions {
  /** Called with the answer of a successful test. */
  onTestPassed?: (answer: unknown) => void;
  /** Called when the key is edited (the caller clears its own messages). */
  onKeyEdited?: () => void;
}

export function useProviderForm(initial: ProviderPreset, options: ProviderFormOptions = {}) {
  const [selected, setSelected] = useState<ProviderPreset>(initial);
  const [modelId, setModelId] = useState(initial.models[0]?.id ?? '');
  const [apiKey, setApiKeyText] = useState('');
  const [customBaseUrl, setCustomBaseUrlText] = useState('');
  const [showKey, setShowKey] = useState(false);
  const [test, setTest] = useState<TestState>(IDLE);
  const generation = useRef(0);
  const optionsRef = useRef(options);
  optionsRef.current = options;

  const resetTest = useCallback(() => {
    generation.current += 1;
    setTest(IDLE);
  }, []);

  const selectProvider = useCallback(
    (p: ProviderPreset) => {
      setSelected(p);
      setModelId(p.models[0]?.id ?? '');
      resetTest();
    },
    [resetTest],
  );

  const setApiKey = useCallback(
    (value: string) => {
      setApiKeyText(value);
      resetTest();
      optionsRef.current.onKeyEdited?.();
    },
    [resetTest],
  );

  const setCustomBaseUrl = useCallback(
    (value: string) => {
      setCustomBaseUrlText(value);
      resetTest();
    },
    [resetTest],
  );

  const custom = isCustom(selected);
  const key = apiKey.trim();
  const baseUrl = custom ? customBaseUrl.trim() : selected.baseUrl;
  const model: ModelPreset | undefined = custom ? undefined : selected.models.find((m) => m.id === modelId);

  const runTest = useCallback(async () => {
    if (!key) return setTest({ status: 'failed', message: NEED_KEY });
    if (custom && !baseUrl) return setTest({ status: 'failed', message: NEED_BASE_URL });
    const mine = ++generation.current;
    setTest({ status: 'testing', message: '' });
    try {
      const answer = await testAiConnection({ provider: selected.id, apiKey: key, baseUrl, authHeader: selected.authHeader });
      if (mine !== generation.current) return;
      optionsRef.current.onTestPassed?.(answer);
      setTest({ status: 'success', message: '' });
    } catch (e) {
      if (mine !== generation.current) return;
      setTest({ status: 'failed', message: errorText(e, TEST_FAILED) });
    }
  }, [key, custom, baseUrl, selected]);

  /** What `configure_ai_provider` is given for the values on screen. */
  const configureArgs = (): ConfigureProviderArgs => ({
    provider: selected.id,
    apiKey: key,
    baseUrl,
    apiType: selected.apiType,
    authHeader: selected.authHeader,
    models: model ? [model] : undefined,
    defaultModel: model?.id,
  });

  return {
    selected,
    selectProvider,
    custom,
    model,
    modelId,
    setModelId,
    setApiKey,
    key,
    customBaseUrl,
    setCustomBaseUrl,
    baseUrl,
    showKey,
    setShowKey,
    test,
    runTest,
    configureArgs,
  };
}

export type ProviderForm = ReturnType<typeof useProviderForm>;
