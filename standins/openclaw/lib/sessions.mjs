// Sessions (conversations by session key) and the agent runs in progress. The turns of a session
// are appended to its transcript on disk, `<home>/transcripts/<sessionId>.jsonl` (one JSON object a
// line), and read back only for chat.history: memory keeps the count of turns, the recent run ids
// (a repeated chat.send is recognised) and the runs still in progress, so a long busy session costs
// the gateway no more memory than a short one.
import fs from 'node:fs';
import path from 'node:path';
import { randomUUID } from 'node:crypto';

/** Run ids remembered per session for recognising a repeated chat.send. */
export const RECENT_RUN_IDS = 4096;

/** A set that forgets its oldest entries beyond `limit`. */
class RecentSet {
  constructor(limit) {
    this.limit = limit;
    this.set = new Set();
  }

  has(v) {
    return this.set.has(v);
  }

  add(v) {
    this.set.add(v);
    if (this.set.size > this.limit) this.set.delete(this.set.values().next().value);
  }
}

export class Sessions {
  /** `home`: the gateway's state directory; `log`: where a transcript that cannot be written is told. */
  constructor(home, log = () => {}) {
    this.dir = path.join(home, 'transcripts');
    this.log = log;
    this.map = new Map();
  }

  get size() {
    return this.map.size;
  }

  all() {
    return this.map.values();
  }

  get(key) {
    return this.map.get(key) ?? null;
  }

  open(key, agentId) {
    let s = this.map.get(key);
    if (!s) {
      const sessionId = randomUUID();
      s = {
        key,
        agentId,
        sessionId,
        file: path.join(this.dir, `${sessionId}.jsonl`),
        messageCount: 0,
        runIds: new RecentSet(RECENT_RUN_IDS),
        runs: new Map(),
        updatedAt: Date.now(),
      };
      this.map.set(key, s);
    }
    s.updatedAt = Date.now();
    return s;
  }

  /** Appends one turn ({role, content, runId, timestamp}) to the session's transcript. */
  append(session, turn) {
    const line = `${JSON.stringify(turn)}\n`;
    try {
      try {
        fs.appendFileSync(session.file, line, { mode: 0o600 });
      } catch (e) {
        if (e.code !== 'ENOENT') throw e;
        fs.mkdirSync(this.dir, { recursive: true }); // the first turn of all: the folder is made once
        fs.appendFileSync(session.file, line, { mode: 0o600 });
      }
      session.messageCount++;
    } catch (e) {
      this.log(`transcript of session ${session.key} not written: ${e.message}`);
    }
  }

  /** The session's turns, oldest first, read from its transcript (a damaged line is skipped). */
  history(session) {
    let text;
    try {
      text = fs.readFileSync(session.file, 'utf8');
    } catch (e) {
      if (e.code !== 'ENOENT') this.log(`transcript of session ${session.key} not read: ${e.message}`);
      return [];
    }
    const out = [];
    for (const line of text.split('\n')) {
      if (!line) continue;
      try {
        out.push(JSON.parse(line));
      } catch {
        /* a line cut short by a crash: the turns before and after it still count */
      }
    }
    return out;
  }

  startRun(session, runId) {
    const run = { runId, timers: [] };
    session.runs.set(runId, run);
    return run;
  }

  endRun(session, runId) {
    session.runs.delete(runId);
  }

  abort(key, runId) {
    const s = this.map.get(key);
    if (!s) return [];
    const ids = [];
    for (const [id, run] of s.runs) {
      if (runId && id !== runId) continue;
      run.timers.forEach(clearTimeout);
      s.runs.delete(id);
      ids.push(id);
    }
    return ids;
  }

  /** A new, empty conversation under the same key; the old transcript is removed. */
  reset(key, defaultAgent) {
    const old = this.map.get(key);
    if (old) this.delete(key, { deleteTranscript: true });
    return this.open(key, old?.agentId ?? defaultAgent);
  }

  /** Forgets the session (its runs stop); its transcript is removed when asked. */
  delete(key, { deleteTranscript = false } = {}) {
    const s = this.map.get(key);
    if (!s) return false;
    this.abort(key, null);
    this.map.delete(key);
    if (deleteTranscript) fs.rmSync(s.file, { force: true });
    return true;
  }

  /** Stops every run and forgets the sessions (the gateway is stopping); transcripts stay. */
  clear() {
    for (const key of [...this.map.keys()]) this.delete(key);
  }
}
