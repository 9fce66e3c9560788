// Keeps the service's data in a folder across restarts, when asked to:
//
//   <dir>/cloud.json        accounts, sessions, communities, conversations, messages, …
//   <dir>/uploads/<blob>    the uploaded files, one file each
//   <dir>/cloud.lock        the pid of the service using the folder
//
// The folder is 0700 and every file 0600. Files are replaced by writing a
// temporary sibling and renaming it over the target, never rewritten in place.
// Changes are written at most `delayMs` after they happen and at close. A data
// file that cannot be read is renamed aside (cloud.json.damaged-<time>), never
// overwritten, and the service starts afresh.
//
// Transient state is not kept: presence heartbeats, verification codes and
// challenges, injected faults, the request log, policy switches and the clock.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const DATA_FILE = 'cloud.json';
const LOCK_FILE = 'cloud.lock';
const UPLOAD_DIR = 'uploads';
const FORMAT = 'tidaro-cloud-data';
const VERSION = 1;

// Store fields written to the data file.
const FIELDS = [
  'users', 'sessions', 'trusted', 'inviteCodes', 'securityLogs', 'communities', 'members', 'sortOrders',
  'categories', 'channels', 'identityGroups', 'communityBots', 'conversations', 'messages', 'messageIds',
  'readMarks', 'friendships', 'friendRequests', 'blocks', 'notifications', 'bots', 'bindings', 'mpAccounts',
  'pinnedPresence', 'demo',
];

/** Where `--persist` keeps the data: $TIDARO_CLOUD_DATA, else $XDG_DATA_HOME/tidaro-cloud, else ~/.local/share/tidaro-cloud. */
export function defaultDataDir(env = process.env) {
  if (env.TIDARO_CLOUD_DATA) return path.resolve(env.TIDARO_CLOUD_DATA);
  const xdg = env.XDG_DATA_HOME && path.isAbsolute(env.XDG_DATA_HOME) ? env.XDG_DATA_HOME : null;
  const home = env.HOME || os.homedir();
  return path.join(xdg ?? path.join(home, '.local', 'share'), 'tidaro-cloud');
}

// ---- JSON form of the store: Maps and Sets tagged, plain objects kept ----

const TAGS = ['$map', '$set', '$obj'];

export function encode(v) {
  if (v instanceof Map) return { $map: [...v].map(([k, x]) => [k, encode(x)]) };
  if (v instanceof Set) return { $set: [...v].map(encode) };
  if (Array.isArray(v)) return v.map(encode);
  if (v && typeof v === 'object') {
    const o = Object.fromEntries(Object.entries(v).map(([k, x]) => [k, encode(x)]));
    return TAGS.some((t) => Object.hasOwn(o, t)) ? { $obj: o } : o;
  }
  return v;
}

export function decode(v) {
  if (Array.isArray(v)) return v.map(decode);
  if (!v || typeof v !== 'object') return v;
  const keys = Object.keys(v);
  const only = keys.length === 1 ? keys[0] : null;
  if (only === '$map') {
    if (!Array.isArray(v.$map) || !v.$map.every((e) => Array.isArray(e) && e.length === 2)) throw new Error('bad map');
    return new Map(v.$map.map(([k, x]) => [k, decode(x)]));
  }
  if (only === '$set') {
    if (!Array.isArray(v.$set)) throw new Error('bad set');
    return new Set(v.$set.map(decode));
  }
  const src = only === '$obj' ? v.$obj : v;
  return Object.fromEntries(Object.entries(src).map(([k, x]) => [k, decode(x)]));
}

const kindOf = (v) => (v instanceof Map ? 'map' : v instanceof Set ? 'set' : v === null ? 'null' : typeof v);

/** The persisted part of a store, as a JSON-ready object. */
export function snapshot(store) {
  const data = {};
  for (const key of FIELDS) data[key] = encode(store[key]);
  data.uploads = [...store.uploads].map(([p, u]) => ({ path: p, name: u.name, content_type: u.contentType, blob: blobName(p) }));
  return { format: FORMAT, version: VERSION, saved_at: new Date().toISOString(), data };
}

/** Checks a parsed data file and returns the store fields it holds; throws on anything unexpected. */
export function readSnapshot(parsed, store) {
  if (!parsed || parsed.format !== FORMAT || parsed.version !== VERSION || !parsed.data || typeof parsed.data !== 'object') {
    throw new Error('not a data file of this version');
  }
  const out = {};
  for (const key of FIELDS) {
    if (!Object.hasOwn(parsed.data, key)) continue;
    const value = decode(parsed.data[key]);
    const want = kindOf(store[key]);
    const ok = key === 'demo' ? ['null', 'object'].includes(kindOf(value)) : kindOf(value) === want;
    if (!ok) throw new Error(`${key} has the wrong shape`);
    out[key] = value;
  }
  for (const [id, u] of out.users ?? []) {
    if (!u || typeof u !== 'object' || u.id !== id) throw new Error('users has the wrong shape');
  }
  return out;
}

// Uploads are addressed /uploads/<avatars|files>/<key>.<ext>; each is kept as one file.
const UPLOAD_PATH = /^\/uploads\/(avatars|files)\/([A-Za-z0-9-]{1,64})\.([a-z0-9]{1,8})$/;
const BLOB = /^(avatars|files)-[A-Za-z0-9-]{1,64}\.[a-z0-9]{1,8}$/;

function blobName(uploadPath) {
  const m = UPLOAD_PATH.exec(uploadPath);
  return m ? `${m[1]}-${m[2]}.${m[3]}` : null;
}

// ---- files ----

function fsyncDir(dir) {
  try {
    const fd = fs.openSync(dir, 'r');
    try { fs.fsyncSync(fd); } finally { fs.closeSync(fd); }
  } catch { /* not every file system lets a folder be synced */ }
}

/** Writes `data` to `file` through a temporary sibling and a rename; the result is 0600. */
export function writeFileAtomic(file, data) {
  const tmp = path.join(path.dirname(file), `.${path.basename(file)}.tmp`);
  fs.rmSync(tmp, { force: true });
  const fd = fs.openSync(tmp, 'wx', 0o600);
  try {
    fs.writeSync(fd, data);
    fs.fsyncSync(fd);
  } finally {
    fs.closeSync(fd);
  }
  fs.renameSync(tmp, file);
  fsyncDir(path.dirname(file));
}

function makePrivateDir(dir) {
  fs.mkdirSync(path.dirname(dir), { recursive: true });
  try {
    fs.mkdirSync(dir, { mode: 0o700 });
  } catch (err) {
    if (err.code !== 'EEXIST') throw err;
  }
  if (!fs.statSync(dir).isDirectory()) throw new Error(`${dir} is not a folder`);
  fs.chmodSync(dir, 0o700);
}

function processAlive(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('node');
  } catch {
    return false;
  }
}

export class DataDir {
  constructor(dir, { delayMs = 500, warn = () => {} } = {}) {
    this.dir = path.resolve(dir);
    this.file = path.join(this.dir, DATA_FILE);
    this.uploadDir = path.join(this.dir, UPLOAD_DIR);
    this.lockFile = path.join(this.dir, LOCK_FILE);
    this.delayMs = delayMs;
    this.warn = warn;
    this.timer = null;
    this.dirty = false;
    this.locked = false;
    this.written = new Set(); // blobs already on disk
    this.store = null;
  }

  /** Creates the folder and takes it for this process; refuses a folder another live service holds. */
  open() {
    makePrivateDir(this.dir);
    for (let attempt = 0; attempt < 2; attempt++) {
      try {
        const fd = fs.openSync(this.lockFile, 'wx', 0o600);
        fs.writeSync(fd, String(process.pid));
        fs.closeSync(fd);
        this.locked = true;
        return this;
      } catch (err) {
        if (err.code !== 'EEXIST') throw err;
        const pid = Number.parseInt(fs.readFileSync(this.lockFile, 'utf8'), 10);
        if (Number.isInteger(pid) && pid > 0 && processAlive(pid)) {
          throw new Error(`data folder ${this.dir} is in use by process ${pid}`);
        }
        fs.rmSync(this.lockFile, { force: true }); // left by a service that did not end cleanly
      }
    }
    throw new Error(`cannot lock the data folder ${this.dir}`);
  }

  /** Forgets the kept data (for --reset); damaged files set aside earlier stay. */
  clear() {
    fs.rmSync(this.file, { force: true });
    if (fs.existsSync(this.uploadDir)) {
      for (const name of fs.readdirSync(this.uploadDir)) if (BLOB.test(name)) fs.rmSync(path.join(this.uploadDir, name), { force: true });
    }
  }

  /** Fills the store from the data file → {status: "loaded" | "missing" | "damaged", movedTo?, reason?}. */
  load(store) {
    let text;
    try {
      text = fs.readFileSync(this.file, 'utf8');
    } catch (err) {
      if (err.code === 'ENOENT') return { status: 'missing' };
      throw err;
    }
    let parsed;
    let fields;
    try {
      parsed = JSON.parse(text);
      fields = readSnapshot(parsed, store);
    } catch (err) {
      const reason = err instanceof SyntaxError ? 'not valid JSON' : err.message;
      return { status: 'damaged', reason, movedTo: this.setAside() };
    }
    Object.assign(store, fields);
    const { uploads } = parsed.data;
    for (const u of Array.isArray(uploads) ? uploads : []) this.loadUpload(store, u);
    return { status: 'loaded' };
  }

  loadUpload(store, u) {
    if (!u || typeof u.path !== 'string' || blobName(u.path) !== u.blob) return;
    try {
      const data = fs.readFileSync(path.join(this.uploadDir, u.blob));
      store.uploads.set(u.path, { data, contentType: String(u.content_type ?? 'application/octet-stream'), name: String(u.name ?? 'file') });
      this.written.add(u.blob);
    } catch {
      this.warn(`cloud: uploaded file ${u.path} is missing from ${this.uploadDir}`);
    }
  }

  setAside() {
    const stamp = new Date().toISOString().replace(/[:.]/g, '-');
    let target = `${this.file}.damaged-${stamp}`;
    for (let n = 1; fs.existsSync(target); n++) target = `${this.file}.damaged-${stamp}-${n}`;
    fs.renameSync(this.file, target);
    return target;
  }

  /** From now on every change of the store is written (debounced). */
  watch(store) {
    this.store = store;
    store.onChange = () => this.schedule();
  }

  schedule() {
    this.dirty = true;
    if (this.timer) return;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.flush();
    }, this.delayMs);
    this.timer.unref?.();
  }

  /** Writes what changed now. Failures are reported and retried at the next change. */
  flush() {
    if (!this.store) return;
    try {
      this.writeUploads();
      writeFileAtomic(this.file, JSON.stringify(snapshot(this.store)));
      this.dirty = false;
    } catch (err) {
      this.warn(`cloud: cannot save the data to ${this.file}: ${err.message}`);
    }
  }

  /** Writes new uploads; removes the files of uploads the store no longer holds (after a control reset). */
  writeUploads() {
    const current = new Set([...this.store.uploads.keys()].map(blobName).filter(Boolean));
    for (const name of [...this.written]) {
      if (current.has(name)) continue;
      fs.rmSync(path.join(this.uploadDir, name), { force: true });
      this.written.delete(name);
    }
    const pending = [...this.store.uploads].filter(([p]) => blobName(p) && !this.written.has(blobName(p)));
    if (pending.length === 0) return;
    makePrivateDir(this.uploadDir);
    for (const [p, u] of pending) {
      writeFileAtomic(path.join(this.uploadDir, blobName(p)), u.data);
      this.written.add(blobName(p));
    }
  }

  /** Writes what is pending and lets the folder go. */
  close() {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    this.flush(); // also what changed without a write of its own (last use of a session)
    if (this.store) this.store.onChange = null;
    if (this.locked) fs.rmSync(this.lockFile, { force: true });
    this.locked = false;
  }
}
