// The cloud's provider list as `ProviderPreset` records. A record without an id is left out;
// fields of the wrong type fall back to the empty value, so nothing malformed reaches a command.
import { cloudClient } from '../cloud';
import { OPENAI_COMPLETIONS, type ModelPreset, type ProviderPreset } from './catalog';

type Loose = Record<string, unknown>;

const isRecord = (v: unknown): v is Loose => typeof v === 'object' && v !== null && !Array.isArray(v);
const text = (v: unknown): string => (typeof v === 'string' ? v : '');
const integer = (v: unknown): number | undefined => (Number.isInteger(v) ? (v as number) : undefined);

export function toModelPreset(raw: unknown): ModelPreset | null {
  if (!isRecord(raw) || !text(raw.id)) return null;
  const model: ModelPreset = { id: text(raw.id), name: text(raw.name) || text(raw.id) };
  if (raw.kind === 'chat' || raw.kind === 'video') model.kind = raw.kind;
  if (typeof raw.reasoning === 'boolean') model.reasoning = raw.reasoning;
  if (Array.isArray(raw.input)) model.input = raw.input.filter((i): i is string => typeof i === 'string');
  const contextWindow = integer(raw.contextWindow);
  if (contextWindow !== undefined) model.contextWindow = contextWindow;
  const maxTokens = integer(raw.maxTokens);
  if (maxTokens !== undefined) model.maxTokens = maxTokens;
  return model;
}

export function toProviderPreset(raw: unknown): ProviderPreset | null {
  if (!isRecord(raw) || !text(raw.id)) return null;
  const models = Array.isArray(raw.models) ? raw.models.map(toModelPreset).filter((m): m is ModelPreset => m !== null) : [];
  return {
    id: text(raw.id),
    name: text(raw.name) || text(raw.id),
    baseUrl: text(raw.baseUrl),
    apiType: text(raw.apiType) || OPENAI_COMPLETIONS,
    authHeader: raw.authHeader === true,
    docsUrl: text(raw.docsUrl),
    models,
  };
}

/** The cloud's providers; an empty list when it has none or the call fails. */
export async function fetchCloudProviders(): Promise<ProviderPreset[]> {
  try {
    const list = await cloudClient.getAiProviders();
    return (Array.isArray(list) ? list : []).map(toProviderPreset).filter((p): p is ProviderPreset => p !== null);
  } catch {
    return [];
  }
}
