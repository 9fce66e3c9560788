// Local storage that never throws: a full or missing storage must not break the page.
import type { StateStorage } from 'zustand/middleware';

export const safeLocalStorage = {
  getItem(key: string): string | null {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  setItem(key: string, value: string): void {
    try {
      localStorage.setItem(key, value);
    } catch (err) {
      console.warn('[Store] localStorage quota exceeded, giving up persist:', err);
    }
  },
  removeItem(key: string): void {
    try {
      localStorage.removeItem(key);
    } catch {
      // nothing to do: the entry is gone or the storage is unavailable
    }
  },
} satisfies StateStorage<void>;
