// The native commands of AI models and tools, with their argument rules: a key marked optional is
// left out when its value is empty, so the native side falls back to its own defaults.
import { invoke } from '../native';
import type { ModelPreset } from './catalog';

/** The arguments without the keys whose value is missing or the empty text. */
export function withoutEmpty<T extends Record<string, unknown>>(args: T): Partial<T> {
  const out: Partial<T> = {};
  for (const [key, value] of Object.entries(args) as [keyof T, unknown][]) {
    if (value === undefined || value === null || value === '') continue;
    out[key] = value as T[keyof T];
  }
  return out;
}

export type ConnectionTestArgs = {
  provider: string;
  apiKey: string;
  baseUrl?: string;
  authHeader: boolean;
};

export type ConfigureProviderArgs = {
  provider: string;
  apiKey: string;
  baseUrl?: string;
  apiType?: string;
  authHeader: boolean;
  models?: ModelPreset[];
  defaultModel?: string;
};

export interface ModelRow {
  provider: string;
  model: string;
  name: string;
  apiKeyMasked: string;
  isDefault: boolean;
}

export interface WebSearchConfig {
  configured: boolean;
  provider?: string;
  minimaxKeyConfigured?: boolean;
  minimaxKeyMasked?: string;
  tavilyKeyConfigured?: boolean;
  tavilyKeyMasked?: string;
}

export interface VideoModelRow {
  provider: string;
  model: string;
  name: string;
  apiKeyMasked: string;
  isDefault: boolean;
}

export interface VideoConfig {
  configured: boolean;
  models: VideoModelRow[];
}

/** One entry of the list `set_video_config` stores; `apiKey` only on a newly entered key. */
export interface VideoModelEntry {
  provider: string;
  model: string;
  name: string;
  apiKey?: string;
}

export const testAiConnection = (a: ConnectionTestArgs) =>
  invoke<string>('test_ai_connection', withoutEmpty({ ...a }));
export const configureAiProvider = (a: ConfigureProviderArgs) =>
  invoke<string>('configure_ai_provider', withoutEmpty({ ...a }));
export const updateAiProviderKey = (provider: string, apiKey: string) =>
  invoke<string>('update_ai_provider_key', { provider, apiKey });
export const deleteAiModel = (provider: string, modelId: string) =>
  invoke<string>('delete_ai_model', { provider, modelId });
export const setDefaultModel = (provider: string, modelId: string) =>
  invoke<string>('set_default_model', { provider, modelId });
export const listAiProviders = () => invoke<ModelRow[]>('list_ai_providers');
export const hasAiProvider = () => invoke<boolean>('has_ai_provider');
export const getOpenclawToken = () => invoke<string>('get_openclaw_token');

export const getWebSearchConfig = () => invoke<WebSearchConfig>('get_web_search_config');
export const configureWebSearch = (minimaxKey: string | null, tavilyKey: string | null) =>
  invoke<string>('configure_web_search', { minimaxKey, tavilyKey });

export const getVideoConfig = () => invoke<VideoConfig>('get_video_config');
export const setVideoConfig = (models: VideoModelEntry[]) => invoke<string>('set_video_config', { models });
export const testVideoModel = (provider: string, model: string, apiKey?: string) =>
  invoke<string>('test_video_model', withoutEmpty({ provider, model, apiKey: apiKey ?? '' }));
