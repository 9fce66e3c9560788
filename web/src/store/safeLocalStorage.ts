// Local storage that never throws: a full or missing storage must not break the page.
import type { StateStorage } from 'zustand/middleware';

/** Stores the value; false (with a warning) when the storage refused it. */
export function writeLocal(key: string, value: string): boolean {
  try {
    localStorage.setItem(key, value);
    return true;
  } catch (err) {
    console.warn('[Store] localStorage quota exceeded, giving up persist:', err);
    return false;
  }
}

export const safeLocalStorage = {
  getItem(key: string): string | null {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  setItem(key: string, value: string): void {
    writeLocal(key, value);
  },
  removeItem(key: string): void {
    try {
      localStorage.removeItem(key);
    } catch {
      // nothing to do: the entry is gone or the storage is unavailable
    }
  },
} satisfies StateStorage<void>;

/** The same storage, telling whether a write was stored. */
export const localKeyValues = { ...safeLocalStorage, setItem: writeLocal };

