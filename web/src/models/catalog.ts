// The providers the page offers: the records the cloud's provider list shares with the built-in
// table, the built-in table itself (`AiProviderCatalog`) and the custom entry.

export type ModelKind = 'chat' | 'video';

/** One model of a provider; sent to `configure_ai_provider` as one element of `models`. */
export interface ModelPreset {
  id: string;
  name: string;
  /** A missing kind counts as "chat". */
  kind?: ModelKind;
  reasoning?: boolean;
  input?: string[];
  contextWindow?: number;
  maxTokens?: number;
}

/** One provider offered to the user. */
export interface ProviderPreset {
  id: string;
  name: string;
  /** The API base URL; empty for the custom entry. */
  baseUrl: string;
  apiType: string;
  /** True when the provider takes its key in its own header instead of a bearer token. */
  authHeader: boolean;
  /** Where the user gets a key; empty for none. */
  docsUrl: string;
  models: ModelPreset[];
}

export const CUSTOM_PROVIDER_ID = 'custom';
export const OPENAI_COMPLETIONS = 'openai-completions';
export const ANTHROPIC_MESSAGES = 'anthropic-messages';

const CONTEXT_WINDOW = 1000000;
const chat = (id: string, name: string, reasoning: boolean, input: string[], maxTokens = 98304): ModelPreset => ({
  id,
  name,
  kind: 'chat',
  reasoning,
  input,
  contextWindow: CONTEXT_WINDOW,
  maxTokens,
});

// Base URLs and key pages are settings of this table: the providers' public API and console pages.
export const AiProviderCatalog: readonly ProviderPreset[] = [
  {
    id: 'deepseek',
    name: 'DeepSeek',
    baseUrl: 'https://api.deepseek.com/v1',
    apiType: OPENAI_COMPLETIONS,
    authHeader: false,
    docsUrl: 'https://platform.deepseek.com/api_keys',
    models: [
      chat('deepseek-v4-pro', 'DeepSeek V4 Pro', true, ['text']),
      chat('deepseek-flash', 'DeepSeek V4.1 Flash', true, ['text', 'image'], 393216),
    ],
  },
  {
    id: 'openai',
    name: 'OpenAI',
    baseUrl: 'https://api.openai.com/v1',
    apiType: OPENAI_COMPLETIONS,
    authHeader: false,
    docsUrl: 'https://platform.openai.com/api-keys',
    models: [chat('gpt-5.5', 'GPT-5.5', false, ['text', 'image'])],
  },
  {
    id: 'anthropic',
    name: 'Anthropic (Claude)',
    baseUrl: 'https://api.anthropic.com',
    apiType: ANTHROPIC_MESSAGES,
    authHeader: true,
    docsUrl: 'https://console.anthropic.com/settings/keys',
    models: [chat('claude-sonnet-5', 'Claude Sonnet 5', false, ['text', 'image'])],
  },
  {
    id: 'zhipu',
    name: '智谱 (GLM)',
    baseUrl: 'https://open.bigmodel.cn/api/paas/v4',
    apiType: OPENAI_COMPLETIONS,
    authHeader: false,
    docsUrl: 'https://open.bigmodel.cn/usercenter/apikeys',
    models: [chat('glm-5.2', 'GLM-5.2', false, ['text'])],
  },
  {
    id: 'moonshot',
    name: '月之暗面 (Kimi)',
    baseUrl: 'https://api.moonshot.cn/v1',
    apiType: OPENAI_COMPLETIONS,
    authHeader: false,
    docsUrl: 'https://platform.moonshot.cn/console/api-keys',
    models: [chat('kimi-k3', 'Kimi K3', false, ['text'])],
  },
  {
    id: 'qwen',
    name: '通义千问 (Qwen)',
    baseUrl: 'https://dashscope.aliyuncs.com/compatible-mode/v1',
    apiType: OPENAI_COMPLETIONS,
    authHeader: false,
    docsUrl: 'https://bailian.console.aliyun.com/?apiKey=1',
    models: [chat('qwen3.8-max', 'Qwen3.8 Max', false, ['text'])],
  },
  {
    id: 'minimax',
    name: 'MiniMax',
    baseUrl: 'https://api.minimaxi.com/v1',
    apiType: OPENAI_COMPLETIONS,
    authHeader: false,
    docsUrl: 'https://platform.minimaxi.com/user-center/basic-information/interface-key',
    models: [chat('MiniMax-M3', 'MiniMax M3', true, ['text', 'image'])],
  },
];

/** The wizard's custom entry: the user types the base URL. */
export const CUSTOM_PROVIDER: ProviderPreset = {
  id: CUSTOM_PROVIDER_ID,
  name: '自定义 (OpenAI 兼容)',
  baseUrl: '',
  apiType: OPENAI_COMPLETIONS,
  authHeader: false,
  docsUrl: '',
  models: [],
};

/** The models page's fallback when the cloud lists no provider. */
export const CUSTOM_FALLBACK: ProviderPreset = { ...CUSTOM_PROVIDER, name: '自定义' };

export const isCustom = (p: ProviderPreset): boolean => p.id === CUSTOM_PROVIDER_ID;

export const modelKind = (m: ModelPreset): ModelKind => (m.kind === 'video' ? 'video' : 'chat');

/** The wizard's starting list: the built-in table and the custom entry. */
export const builtInProviders = (): ProviderPreset[] => [...AiProviderCatalog, CUSTOM_PROVIDER];

/** The example base URL and key prefix shown in the custom entry's empty fields. */
export const CUSTOM_BASE_URL_EXAMPLE = 'https://api.example.com/v1';
export const CUSTOM_KEY_EXAMPLE = 'sk-...';
