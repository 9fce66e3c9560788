// What the model page shows, read from the native side; every read turns a failure into the empty
// answer, so a page never fails to open.
import {
  getVideoConfig,
  getWebSearchConfig,
  listAiProviders,
  type ModelRow,
  type VideoConfig,
  type WebSearchConfig,
} from '../nativeCommands';

export const UNCONFIGURED_SEARCH: WebSearchConfig = { configured: false };
export const NO_VIDEO: VideoConfig = { configured: false, models: [] };

export async function readModelRows(): Promise<ModelRow[]> {
  try {
    const list = await listAiProviders();
    return Array.isArray(list) ? list : [];
  } catch {
    return [];
  }
}

export async function readSearchConfig(): Promise<WebSearchConfig> {
  try {
    return (await getWebSearchConfig()) ?? UNCONFIGURED_SEARCH;
  } catch {
    return UNCONFIGURED_SEARCH;
  }
}

export async function readVideoConfig(): Promise<VideoConfig> {
  try {
    const answer = await getVideoConfig();
    return answer && Array.isArray(answer.models) ? answer : NO_VIDEO;
  } catch {
    return NO_VIDEO;
  }
}
