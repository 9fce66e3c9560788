// Store updates made together, set together. Inside `run(fn)` the slices' `set` calls and the
// store's own `setState` change a private draft, which `getState` returns, and the store is set
// once with the combined change when the outermost `run` ends: the subscribers are told once and
// the persistence takes one snapshot, however many actions the work called. Outside a batch a
// `set` goes through as before, except one that changes nothing (its updater hands back the state
// it was given, or every field it sets already holds that value): that one reaches neither the
// subscribers nor persistence.
//
// A state holds its data fields only; its actions (the functions the slices define) live on one
// object that every state has as its prototype, so `state.addServerMessage(...)` reads as before.
// Every change makes a new state, and a busy group changes it several times per relayed message:
// a copy of the few dozen data fields costs a fraction of a copy of the actions as well (past 64
// properties the engine gives every copy a property table of its own, most of the page's garbage
// while a group is busy). A state handed in whole (`setState(s, true)`) is laid onto the same
// prototype. Copies that spread a state (`{ ...state }`) hold its data fields.
import type { StateCreator, StoreMutatorIdentifier } from 'zustand';

type SetArgs<T> = [partial: T | Partial<T> | ((state: T) => T | Partial<T>), replace?: boolean];

export interface StoreBatching {
  /** Wraps the store's state creator (inside any middleware that wraps `set`, such as persist). */
  middleware<T extends object, Mps extends [StoreMutatorIdentifier, unknown][], Mcs extends [StoreMutatorIdentifier, unknown][], U>(
    initializer: StateCreator<T, Mps, Mcs, U>,
  ): StateCreator<T, Mps, Mcs, U>;
  /** Runs `fn` with the store's updates batched; batches nest, the outermost one sets. */
  run<R>(fn: () => R): R;
}

/** True when every field of `partial` already holds that very value in `state`. */
function changesNothing(partial: object, state: object): boolean {
  for (const key in partial) {
    if (!Object.is((partial as Record<string, unknown>)[key], (state as Record<string, unknown>)[key])) return false;
  }
  return true;
}

export function storeBatching(): StoreBatching {
  let depth = 0;
  // The batch's state so far: a copy of the store's state made at the batch's first change.
  let draft: object | null = null;
  let commit: ((state: object) => void) | null = null;

  return {
    middleware(initializer) {
      return (set, get, api) => {
        type T = object;
        type Set = (...args: SetArgs<T>) => void;
        const getOutside = get as unknown as () => T;
        const read = (): T => draft ?? getOutside();
        // The actions, filled in from the initial state below (before any change can be made).
        const actions: Record<string, unknown> = {};
        const stateOf = (...fields: object[]): T => Object.assign(Object.create(actions) as T, ...fields);
        const apply = (outside: Set, ...[partial, replace]: SetArgs<T>): void => {
          const current = read();
          const next = typeof partial === 'function' ? partial(current) : partial;
          if (Object.is(next, current) || (!replace && changesNothing(next, current))) return;
          if (depth === 0) {
            outside(replace ? stateOf(next) : stateOf(current, next), true);
            return;
          }
          draft = replace ? stateOf(next) : Object.assign(draft ?? stateOf(current), next);
        };
        const setOutside = set as unknown as Set;
        const apiSetOutside = api.setState as unknown as Set;
        commit = (state) => setOutside(state, true);
        api.setState = ((...args: SetArgs<T>) => apply(apiSetOutside, ...args)) as unknown as typeof api.setState;
        api.getState = read as unknown as typeof api.getState;
        const batchedSet = ((...args: SetArgs<T>) => apply(setOutside, ...args)) as unknown as typeof set;
        const initial = initializer(batchedSet, read as unknown as typeof get, api) as Record<string, unknown>;
        const fields: Record<string, unknown> = {};
        for (const [key, value] of Object.entries(initial)) {
          if (typeof value === 'function') actions[key] = value;
          else fields[key] = value;
        }
        return stateOf(fields) as ReturnType<typeof initializer>;
      };
    },

    run(fn) {
      depth++;
      try {
        return fn();
      } finally {
        depth--;
        if (depth === 0 && draft) {
          const state = draft;
          draft = null;
          commit?.(state);
        }
      }
    },
  };
}
