// The cached list of bot ids hosted on this machine. The relay keeps it current;
// the store reads it to mark those senders' messages as bot messages.
import { safeLocalStorage } from './safeLocalStorage';

const STORAGE_KEY = 'local_bot_ids';

function loadStoredIds(): string[] {
  try {
    const parsed: unknown = JSON.parse(safeLocalStorage.getItem(STORAGE_KEY) ?? '[]');
    return Array.isArray(parsed) ? parsed.map(String) : [];
  } catch {
    return [];
  }
}

let cachedIds: string[] = loadStoredIds();

export function getCachedLocalBotIds(): string[] {
  return [...cachedIds];
}

export function setCachedLocalBotIds(ids: readonly string[]): void {
  cachedIds = [...ids];
}
