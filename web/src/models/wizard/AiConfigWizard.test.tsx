import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeNativeApi, type FakeNativeApi, type FakeNativeApiOptions } from '../../native/testing';
import { fetchCloudProviders } from '../cloudProviders';
import { AiConfigWizard } from './AiConfigWizard';

vi.mock('../cloudProviders', () => ({ fetchCloudProviders: vi.fn() }));

type Commands = NonNullable<FakeNativeApiOptions['commands']>;

let fake: FakeNativeApi;
let onComplete: ReturnType<typeof vi.fn<() => void>>;

const NO_PROVIDER: Commands = {
  get_openclaw_token: () => 'tok',
  has_ai_provider: () => false,
  test_ai_connection: () => '连接成功',
  configure_ai_provider: () => 'ok',
};

async function open(commands: Commands = NO_PROVIDER) {
  fake = installFakeNativeApi({ commands });
  onComplete = vi.fn<() => void>();
  render(<AiConfigWizard onComplete={onComplete} />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(800);
  });
}

const calls = (name: string) => fake.calls.filter((c) => c.name === name);
const button = (testId: string) => screen.getByTestId(testId) as HTMLButtonElement;
const typeKey = (value: string) => act(async () => fireEvent.change(screen.getByTestId('api-key'), { target: { value } }));
const click = (el: Element) => act(async () => fireEvent.click(el));
async function pick(selectTestId: string, label: string) {
  await click(screen.getByTestId(selectTestId));
  const option = screen.getAllByRole('option').find((o) => o.querySelector('.mc-dropdown__item-label')?.textContent === label);
  await click(option!);
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.mocked(fetchCloudProviders).mockResolvedValue([]);
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});

afterEach(() => {
  fake.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('detection', () => {
  it('finishes at once when a token and a provider are there', async () => {
    await open({ ...NO_PROVIDER, has_ai_provider: () => true });
    expect(onComplete).toHaveBeenCalledTimes(1);
    expect(screen.queryByTestId('wizard-config')).toBeNull();
    expect(console.log).toHaveBeenCalledWith('[AI Wizard] AI provider already configured, skipping');
  });

  it('shows the detect screen first, and the form without asking for providers when there is no token', async () => {
    fake = installFakeNativeApi({ commands: { ...NO_PROVIDER, get_openclaw_token: () => '(未检测到)' } });
    onComplete = vi.fn<() => void>();
    render(<AiConfigWizard onComplete={onComplete} />);
    expect(screen.getByText('正在初始化汐朵')).toBeTruthy();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(800);
    });
    expect(screen.getByTestId('wizard-config')).toBeTruthy();
    expect(calls('has_ai_provider')).toHaveLength(0);
    // Both screens carry the drag strip with the window buttons.
    const strip = screen.getByTestId('window-strip');
    expect(strip.hasAttribute('data-drag-region')).toBe(true);
    for (const label of ['最小化', '最大化', '关闭']) expect(within(strip).getByLabelText(label)).toBeTruthy();
    // The built-in list with the custom entry; DeepSeek and its first model chosen.
    expect(button('provider-select').textContent).toBe('DeepSeek');
    expect(button('model-select').textContent).toBe('DeepSeek V4 Pro');
    await click(button('provider-select'));
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual([
      'DeepSeek', 'OpenAI', 'Anthropic (Claude)', '智谱 (GLM)', '月之暗面 (Kimi)', '通义千问 (Qwen)', 'MiniMax', '自定义 (OpenAI 兼容)',
    ]);
  });

  it('offers the cloud providers when the cloud has some, keeping DeepSeek chosen', async () => {
    vi.mocked(fetchCloudProviders).mockResolvedValue([
      { id: 'moonshot', name: 'Moonshot', baseUrl: 'https://m/v1', apiType: 'openai-completions', authHeader: false, docsUrl: '', models: [] },
    ]);
    await open();
    expect(button('provider-select').textContent).toBe('DeepSeek');
    await click(button('provider-select'));
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Moonshot', '自定义 (OpenAI 兼容)']);
  });
});

describe('test, then save', () => {
  it('a changed key sends the test back, so saving needs another test', async () => {
    await open();
    expect(button('wizard-save').disabled).toBe(true);
    await typeKey('  sk-first  ');
    await click(button('wizard-test'));
    expect(calls('test_ai_connection')[0].args).toEqual({
      provider: 'deepseek',
      apiKey: 'sk-first',
      baseUrl: 'https://api.deepseek.com/v1',
      authHeader: false,
    });
    expect(button('wizard-test').textContent).toBe('测试通过');
    expect(screen.getByText('连接测试通过！API Key 有效。')).toBeTruthy();
    expect(button('wizard-save').disabled).toBe(false);

    await typeKey('sk-second');
    expect(button('wizard-save').disabled).toBe(true);
    expect(button('wizard-test').textContent).toBe('测试连接');
    expect(screen.queryByText('连接测试通过！API Key 有效。')).toBeNull();
  });

  it('drops a test answer that arrives after the key changed', async () => {
    let answer: (v: string) => void = () => undefined;
    await open({ ...NO_PROVIDER, test_ai_connection: () => new Promise<string>((r) => (answer = r)) });
    await typeKey('sk-old');
    await click(button('wizard-test'));
    expect(button('wizard-test').textContent).toBe('测试中...');
    await typeKey('sk-new');
    await act(async () => answer('连接成功'));
    expect(button('wizard-save').disabled).toBe(true);
  });

  it('shows the refusal of a failed test', async () => {
    await open({ ...NO_PROVIDER, test_ai_connection: () => Promise.reject('API Key 无效，请检查后重试') });
    await typeKey('sk-bad');
    await act(async () => fireEvent.keyDown(screen.getByTestId('api-key'), { key: 'Enter' }));
    expect(screen.getByTestId('wizard-test-message').textContent).toContain('API Key 无效，请检查后重试');
    expect(button('wizard-save').disabled).toBe(true);
  });

  it('saves a catalogue provider with its chosen model as the default', async () => {
    await open();
    await pick('model-select', 'DeepSeek V4.1 Flash');
    await typeKey('sk-ds');
    await click(button('wizard-test'));
    await click(button('wizard-save'));
    expect(calls('configure_ai_provider')[0].args).toEqual({
      provider: 'deepseek',
      apiKey: 'sk-ds',
      baseUrl: 'https://api.deepseek.com/v1',
      apiType: 'openai-completions',
      authHeader: false,
      models: [
        {
          id: 'deepseek-flash',
          name: 'DeepSeek V4.1 Flash',
          kind: 'chat',
          reasoning: true,
          input: ['text', 'image'],
          contextWindow: 1000000,
          maxTokens: 393216,
        },
      ],
      defaultModel: 'deepseek-flash',
    });
    expect(button('wizard-save').textContent).toBe('保存中...');
    expect(onComplete).not.toHaveBeenCalled();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1500);
    });
    expect(onComplete).toHaveBeenCalledTimes(1);
  });

  it('the custom entry needs a base URL and sends neither models nor a default model', async () => {
    await open();
    await pick('provider-select', '自定义 (OpenAI 兼容)');
    expect(screen.queryByTestId('model-select')).toBeNull();
    await typeKey('sk-c');
    await click(button('wizard-test'));
    expect(screen.getByTestId('wizard-test-message').textContent).toContain('自定义模式需要填写 API Base URL');
    expect(calls('test_ai_connection')).toHaveLength(0);

    await act(async () => fireEvent.change(screen.getByTestId('custom-base-url'), { target: { value: ' http://127.0.0.1:9/v1 ' } }));
    // Away and back: the field shows the address the form still holds, and the key stays.
    await pick('provider-select', 'DeepSeek');
    await pick('provider-select', '自定义 (OpenAI 兼容)');
    expect((screen.getByTestId('custom-base-url') as HTMLInputElement).value).toBe(' http://127.0.0.1:9/v1 ');
    expect((screen.getByTestId('api-key') as HTMLInputElement).value).toBe('sk-c');
    await click(button('wizard-test'));
    expect(calls('test_ai_connection')[0].args).toEqual({
      provider: 'custom',
      apiKey: 'sk-c',
      baseUrl: 'http://127.0.0.1:9/v1',
      authHeader: false,
    });
    await click(button('wizard-save'));
    expect(calls('configure_ai_provider')[0].args).toEqual({
      provider: 'custom',
      apiKey: 'sk-c',
      baseUrl: 'http://127.0.0.1:9/v1',
      apiType: 'openai-completions',
      authHeader: false,
    });
  });

  it('a failed save keeps the form and its values', async () => {
    await open({ ...NO_PROVIDER, configure_ai_provider: () => Promise.reject('写入配置失败: No space left on device (os error 28)') });
    await typeKey('sk-x');
    await click(button('wizard-test'));
    await click(button('wizard-save'));
    expect(screen.getByTestId('wizard-save-message').textContent).toContain('写入配置失败');
    expect(button('wizard-save').textContent).toBe('完成配置');
    expect((screen.getByTestId('api-key') as HTMLInputElement).value).toBe('sk-x');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(2000);
    });
    expect(onComplete).not.toHaveBeenCalled();
  });

  it('skipping finishes without writing anything', async () => {
    await open();
    await click(button('wizard-skip'));
    expect(onComplete).toHaveBeenCalledTimes(1);
    expect(calls('configure_ai_provider')).toHaveLength(0);
  });
});
