// What the tests have chosen: answers per key, per endpoint, and the model ids the list reports.
// Outcomes are checked when they are set, so a mistyped name fails the control call, not a test later.
import { DEFAULT_MODEL_IDS } from './endpoints.mjs';
import { OUTCOME_NAMES, OutcomeError, resolveOutcome } from './outcomes.mjs';

const KEY_PREFIX = 'sk-standin-';

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

export function defaultSettings() {
  return { keys: {}, models: null, video: null, modelIds: [...DEFAULT_MODEL_IDS] };
}

function checkOutcome(where, spec) {
  try {
    resolveOutcome(spec);
  } catch (e) {
    if (e instanceof OutcomeError) throw new OutcomeError(`${where}: ${e.message}`);
    throw e;
  }
}

export class Settings {
  constructor() {
    this.value = defaultSettings();
  }

  /**
   * Merges a patch: `keys` entry by entry (null removes one), `models` / `video` replaced (null
   * gives the endpoint back to the built-in checks), `modelIds` replaced. Throws OutcomeError.
   */
  merge(patch) {
    if (!isObject(patch)) throw new OutcomeError('the control body must be a JSON object');
    const next = structuredClone(this.value);
    for (const [k, v] of Object.entries(patch)) {
      if (k === 'keys') {
        if (!isObject(v)) throw new OutcomeError('"keys" must map keys to outcomes');
        for (const [key, spec] of Object.entries(v)) {
          if (spec === null) delete next.keys[key];
          else {
            checkOutcome(`keys.${key}`, spec);
            next.keys[key] = spec;
          }
        }
      } else if (k === 'models' || k === 'video') {
        if (v !== null) checkOutcome(k, v);
        next[k] = v;
      } else if (k === 'modelIds') {
        if (!Array.isArray(v) || !v.every((id) => typeof id === 'string')) throw new OutcomeError('"modelIds" must be a list of texts');
        next.modelIds = [...v];
      } else {
        throw new OutcomeError(`unknown control setting "${k}"`);
      }
    }
    this.value = next;
  }

  reset() {
    this.value = defaultSettings();
  }

  /**
   * The outcome a test chose for this request, or null: the key's own entry first, then a key
   * spelled "sk-standin-<outcome>", then the endpoint's setting.
   */
  chosen(kind, key) {
    if (key !== null && Object.hasOwn(this.value.keys, key)) return this.value.keys[key];
    if (key !== null && key.startsWith(KEY_PREFIX) && OUTCOME_NAMES.includes(key.slice(KEY_PREFIX.length))) {
      return key.slice(KEY_PREFIX.length);
    }
    return this.value[kind] ?? null;
  }
}
