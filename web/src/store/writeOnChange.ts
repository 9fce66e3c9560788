// A persisted store is written whole on every change of the state, also when the change touched
// only fields that are never saved (a bot's working flag, an event counter). This storage writes
// only when a saved field is a different object than in the last write.
import type { PersistStorage, StorageValue } from 'zustand/middleware';

function sameFields(a: object, b: object): boolean {
  const ka = Object.keys(a);
  if (ka.length !== Object.keys(b).length) return false;
  return ka.every((k) => Object.is((a as Record<string, unknown>)[k], (b as Record<string, unknown>)[k]));
}

export function writeOnChange<S extends object>(inner: PersistStorage<S>): PersistStorage<S> {
  let last: StorageValue<S> | undefined;
  return {
    getItem: (name) => inner.getItem(name),
    setItem: (name, value) => {
      if (last && last.version === value.version && sameFields(last.state, value.state)) return;
      last = value;
      return inner.setItem(name, value);
    },
    removeItem: (name) => {
      last = undefined;
      return inner.removeItem(name);
    },
  };
}
