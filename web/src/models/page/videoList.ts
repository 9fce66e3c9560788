// Pure rules of the video list: the entries saved for a list, the new order for a default, the
// choices of the add dialog.
import { modelKind, type ProviderPreset } from '../catalog';
import type { VideoModelEntry, VideoModelRow } from '../nativeCommands';

export const MAX_VIDEO_MODELS = 10;

/** What is saved for the rows (keys stay stored), with a new key on the entry at `keyAt`. */
export function entriesOf(rows: readonly VideoModelRow[], newKey?: { at: number; apiKey: string }): VideoModelEntry[] {
  return rows.map((r, i) => {
    const entry: VideoModelEntry = { provider: r.provider, model: r.model, name: r.name };
    if (newKey && newKey.at === i) entry.apiKey = newKey.apiKey;
    return entry;
  });
}

/** The rows with the one at `index` moved to the front. */
export function withDefault<T>(rows: readonly T[], index: number): T[] {
  return [rows[index], ...rows.slice(0, index), ...rows.slice(index + 1)];
}

export const videoLabel = (r: { name: string; model: string }) => r.name || r.model;

export interface VideoOption {
  provider: string;
  model: string;
  name: string;
}

export interface VideoOptionGroup {
  provider: string;
  label: string;
  options: VideoOption[];
}

/** Every video model of every cloud provider, grouped by provider in the cloud's order. */
export function videoOptionGroups(providers: readonly ProviderPreset[]): VideoOptionGroup[] {
  const groups: VideoOptionGroup[] = [];
  for (const p of providers) {
    const options = p.models
      .filter((m) => modelKind(m) === 'video')
      .map((m) => ({ provider: p.id, model: m.id, name: m.name }));
    if (options.length > 0) groups.push({ provider: p.id, label: p.name || p.id, options });
  }
  return groups;
}
