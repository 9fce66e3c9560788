// Test control: failure modes and canned answers, from a JSON file (path in OPENCLAW_STANDIN_CONTROL,
// re-read every time it is consulted) merged with overrides set at run time through POST /__control.
// Overrides win; within objects the merge is deep; a null in an override removes the key.
import fs from 'node:fs';
import { isObject } from './home.mjs';

export function deepMerge(base, over) {
  if (!isObject(base) || !isObject(over)) return over === undefined ? base : over;
  const out = { ...base };
  for (const [k, v] of Object.entries(over)) {
    if (v === null) delete out[k];
    else out[k] = isObject(v) && isObject(out[k]) ? deepMerge(out[k], v) : v;
  }
  return out;
}

/** The control file alone (used by the command-line subcommands). */
export function readControlFile(env = process.env) {
  const file = env.OPENCLAW_STANDIN_CONTROL;
  if (!file) return {};
  try {
    const v = JSON.parse(fs.readFileSync(file, 'utf8'));
    return isObject(v) ? v : {};
  } catch (e) {
    if (e.code !== 'ENOENT') process.stderr.write(`[standin] control file ignored: ${e.message}\n`);
    return {};
  }
}

export class Control {
  constructor(env = process.env) {
    this.env = env;
    this.overrides = {};
  }

  file() {
    return readControlFile(this.env);
  }

  /** The effective control, read afresh. */
  get() {
    return deepMerge(this.file(), this.overrides);
  }

  merge(patch) {
    this.overrides = deepMerge(this.overrides, isObject(patch) ? patch : {});
  }

  replace(value) {
    this.overrides = isObject(value) ? value : {};
  }
}

/** Counts uses of a setting and starts again whenever the setting's value changes. */
export class Counter {
  constructor() {
    this.signature = undefined;
    this.count = 0;
  }

  /** Answers how many times `take` was called before for this same `value`, and counts this one. */
  take(value) {
    const sig = JSON.stringify(value ?? null);
    if (sig !== this.signature) {
      this.signature = sig;
      this.count = 0;
    }
    return this.count++;
  }
}
