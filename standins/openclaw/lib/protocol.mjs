// Frames of the gateway WebSocket protocol: every frame is one JSON object in one text message.
import { randomUUID } from 'node:crypto';

export const PROTOCOL = { min: 3, max: 4, current: 3 };
export const VERSION = '2026.8.1-standin';

export class MethodError extends Error {
  constructor(code, message, extra = {}) {
    super(message);
    this.code = code;
    this.extra = extra;
  }
}

export function resOk(id, payload) {
  return { type: 'res', id, ok: true, payload };
}

export function resError(id, error) {
  return { type: 'res', id, ok: false, error };
}

export function challenge() {
  return { type: 'event', event: 'connect.challenge', payload: { nonce: randomUUID(), ts: Date.now() } };
}

/** Turns a control value (a text or an object) or an exception into the `error` member of a response. */
export function errorBody(e) {
  if (typeof e === 'string') return { code: 'UNAVAILABLE', message: e };
  if (e instanceof MethodError) return { code: e.code, message: e.message, ...e.extra };
  if (e instanceof Error) return { code: e.code && typeof e.code === 'string' ? e.code : 'INTERNAL', message: e.message };
  if (e && typeof e === 'object') return { code: 'UNAVAILABLE', message: 'error', ...e };
  return { code: 'UNAVAILABLE', message: String(e) };
}

/** Parses one received message; answers {frame} or {raw} (text that is not a JSON object) or {binary}. */
export function parseMessage(data, isBinary) {
  if (isBinary) return { binary: Buffer.from(data) };
  const text = data.toString('utf8');
  try {
    const frame = JSON.parse(text);
    if (frame && typeof frame === 'object' && !Array.isArray(frame)) return { frame, text };
  } catch {
    /* not JSON */
  }
  return { raw: text };
}

/** The agent id of a session key "agent:<id>:<rest>"; null for other keys. */
export function agentOfSessionKey(key) {
  const m = /^agent:([^:]+):/.exec(key ?? '');
  return m ? m[1] : null;
}

/** The text of a message content: a text, a list of {type:"text", text} parts, or an object with `text`. */
export function contentText(content) {
  if (typeof content === 'string') return content;
  if (Array.isArray(content)) {
    return content
      .filter((p) => p && (p.type === 'text' || p.type === 'input_text') && typeof p.text === 'string')
      .map((p) => p.text)
      .join('');
  }
  if (content && typeof content.text === 'string') return content.text;
  return '';
}
