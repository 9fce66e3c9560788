// Parsing helpers for the cloud socket's chat messages.
import type { MentionSpan } from '../store/types';

/** A list as it is; a text that parses as a JSON list, that list; anything else, []. */
export function parseMentionedIds(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value === 'string') {
    try {
      const parsed: unknown = JSON.parse(value);
      return Array.isArray(parsed) ? parsed : [];
    } catch {
      return [];
    }
  }
  return [];
}

/** Mentions from a list, or from a JSON text of a list, of {user_id, name, offset, length}. */
export function parseMentions(value: unknown): MentionSpan[] {
  let list: unknown = value;
  if (typeof value === 'string') {
    try {
      list = JSON.parse(value);
    } catch {
      return [];
    }
  }
  if (!Array.isArray(list)) return [];
  return list
    .filter((m): m is Record<string, unknown> => m !== null && typeof m === 'object')
    .map((m) => ({
      userId: String(m.user_id ?? ''),
      name: String(m.name ?? ''),
      offset: Number(m.offset ?? 0),
      length: Number(m.length ?? 0),
    }));
}

/** The cloud socket's address for a base URL: http → ws, https → wss, then "/ws". */
export function socketUrlFor(baseUrl: string): string {
  return baseUrl.replace(/^http/, 'ws') + '/ws';
}
