// The OpenClaw home and its configuration file: where they are, how they are read and written.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

/** `<OPENCLAW_HOME>/.openclaw` when the variable is set and not blank, else `~/.openclaw`. */
export function openclawHome(env = process.env) {
  const base = (env.OPENCLAW_HOME ?? '').trim();
  if (base) return path.join(base, '.openclaw');
  return path.join(env.HOME || os.homedir(), '.openclaw');
}

export function configPath(home) {
  return path.join(home, 'openclaw.json');
}

/**
 * Reads openclaw.json. Answers {exists, ok, config, text, error}: a missing file is an empty,
 * valid configuration; a file that does not parse (or is not an object) is `ok: false`.
 */
export function readConfig(home) {
  const file = configPath(home);
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (e) {
    if (e.code === 'ENOENT') return { exists: false, ok: true, config: {}, text: null, error: null };
    return { exists: true, ok: false, config: {}, text: null, error: e.message };
  }
  try {
    const value = JSON.parse(text);
    if (!isObject(value)) return { exists: true, ok: false, config: {}, text, error: 'top level is not an object' };
    return { exists: true, ok: true, config: value, text, error: null };
  } catch (e) {
    return { exists: true, ok: false, config: {}, text, error: e.message };
  }
}

/** Pretty JSON to a private temporary sibling, then renamed over the target; the target's mode is kept. */
export function writeConfigAtomic(home, config) {
  fs.mkdirSync(home, { recursive: true });
  const file = configPath(home);
  writeJsonAtomic(file, config);
}

export function writeJsonAtomic(file, value) {
  const tmp = path.join(path.dirname(file), `.${path.basename(file)}.${process.pid}.tmp`);
  let mode = 0o600;
  try {
    mode = fs.statSync(file).mode & 0o777;
  } catch {
    /* new file */
  }
  try {
    fs.writeFileSync(tmp, JSON.stringify(value, null, 2), { mode });
    fs.chmodSync(tmp, mode);
    fs.renameSync(tmp, file);
  } catch (e) {
    try {
      fs.unlinkSync(tmp);
    } catch {
      /* already gone */
    }
    throw e;
  }
}

export function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

/** The gateway token at gateway.auth.token; '' when absent or not a text. */
export function gatewayToken(config) {
  const t = config?.gateway?.auth?.token;
  return typeof t === 'string' ? t : '';
}

const COMBINING = [
  [0x0300, 0x036f],
  [0x1ab0, 0x1aff],
  [0x1dc0, 0x1dff],
  [0x20d0, 0x20ff],
  [0xfe20, 0xfe2f],
];

/** The key under which an agent's entry is stored: combining marks dropped, ASCII letters lower-cased. */
export function foldKey(id) {
  let out = '';
  for (const ch of id) {
    const cp = ch.codePointAt(0);
    if (COMBINING.some(([a, b]) => cp >= a && cp <= b)) continue;
    out += cp >= 0x41 && cp <= 0x5a ? String.fromCharCode(cp + 32) : ch;
  }
  return out;
}

/** Agent ids: 1 to 64 characters, ASCII letters, digits, "_" and "-", the first a letter or digit. */
export function isValidAgentId(id) {
  return typeof id === 'string' && /^[A-Za-z0-9][A-Za-z0-9_-]{0,63}$/.test(id);
}

/** One plain path component: not empty, not "." or "..", no "/", NUL or control characters. */
export function isPathComponent(name) {
  return (
    typeof name === 'string' &&
    name !== '' &&
    name !== '.' &&
    name !== '..' &&
    !name.includes('/') &&
    !/[\u0000-\u001f\u007f]/.test(name)
  );
}

/** True when `p` lies inside `dir` (after resolving both; no symbolic links are followed). */
export function isInside(dir, p) {
  const rel = path.relative(path.resolve(dir), path.resolve(p));
  return rel !== '' && !rel.startsWith('..') && !path.isAbsolute(rel);
}
