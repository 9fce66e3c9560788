// Release packages for the update path: files a test registers under /releases/<name>, served as
// the cloud's download host would serve them, with scripted answers for the failures a download
// must survive or refuse (an error status, a body shorter than announced, an empty body, a slow
// answer). The manifest itself is /api/tidaro/version (catalog.mjs, set through
// POST /__control/version).
//
// Control (loopback only, under /__control/):
//   POST releases          {name, data_base64 | path, answers?}  register (or replace) a file
//   POST releases/answers  {name, answers: [answer…]}            the next requests' answers, in order
//   GET  releases                                                 [{name, size, pending_answers}]
// An answer is {status} (an error status with a short text), {truncate: n} (announces the whole
// length, sends the first n bytes and closes), {empty: true} (200 with no body) or {delay_ms}
// (waits, then serves the file). Without a pending answer the file is served whole.

import fs from 'node:fs';
import { badRequest, notFound } from './http.mjs';

const PREFIX = '/releases/';
const state = new WeakMap(); // Store → {files: Map(name → Buffer), answers: Map(name → [answer])}

function of(store) {
  if (!state.has(store)) state.set(store, { files: new Map(), answers: new Map() });
  return state.get(store);
}

function checkName(name) {
  const n = String(name ?? '');
  if (!n || n.includes('/') || n === '.' || n === '..' || /[\0-\x1f]/.test(n)) throw badRequest('name 无效');
  return n;
}

function checkAnswers(list) {
  if (list === undefined) return [];
  if (!Array.isArray(list)) throw badRequest('answers 必须为数组');
  return list.map((a) => {
    if (!a || typeof a !== 'object') throw badRequest('answer 必须为对象');
    return { ...a };
  });
}

export function releaseControl(r) {
  r.add('POST', '/__control/releases', ({ store, body }) => {
    const name = checkName(body.name);
    let data;
    if (typeof body.data_base64 === 'string') data = Buffer.from(body.data_base64, 'base64');
    else if (typeof body.path === 'string') data = fs.readFileSync(body.path);
    else throw badRequest('需要 data_base64 或 path');
    const s = of(store);
    s.files.set(name, data);
    s.answers.set(name, checkAnswers(body.answers));
    return { ok: true, name, size: data.length, url: PREFIX + encodeURIComponent(name) };
  });

  r.add('POST', '/__control/releases/answers', ({ store, body }) => {
    const name = checkName(body.name);
    const s = of(store);
    if (!s.files.has(name)) throw notFound('没有这个安装包');
    s.answers.set(name, checkAnswers(body.answers));
    return { ok: true };
  });

  r.add('GET', '/__control/releases', ({ store }) => {
    const s = of(store);
    return [...s.files].map(([name, data]) => ({ name, size: data.length, pending_answers: (s.answers.get(name) ?? []).length }));
  });
}

/** Serves GET/HEAD /releases/<name>; answers true when the request was a release download. */
export async function serveRelease(store, req, res, pathname) {
  if (!pathname.startsWith(PREFIX) || (req.method !== 'GET' && req.method !== 'HEAD')) return false;
  let name;
  try {
    name = decodeURIComponent(pathname.slice(PREFIX.length));
  } catch {
    name = '';
  }
  const s = of(store);
  const data = s.files.get(name);
  const answer = data ? (s.answers.get(name) ?? []).shift() : undefined;
  const status = !data ? 404 : answer?.status ?? 200;
  store.record({ via: 'rest', method: req.method, path: pathname, status, release: true, answer: answer ?? null });
  req.resume();

  if (!data) return end(res, 404, Buffer.from('not found\n'));
  if (answer?.delay_ms) await new Promise((r) => setTimeout(r, Number(answer.delay_ms)));
  if (answer?.status) return end(res, answer.status, Buffer.from(`status ${answer.status}\n`));
  if (answer?.empty) return end(res, 200, Buffer.alloc(0));
  const headers = { 'Content-Type': 'application/octet-stream', 'Content-Length': data.length, 'Cache-Control': 'no-store' };
  if (answer?.truncate !== undefined) {
    res.writeHead(200, headers);
    res.write(data.subarray(0, Math.max(0, Math.min(data.length, Number(answer.truncate)))));
    // Let the bytes go out, then drop the connection without finishing the body.
    setTimeout(() => res.socket?.destroy(), 50);
    return true;
  }
  return end(res, 200, req.method === 'HEAD' ? Buffer.alloc(0) : data, headers);
}

function end(res, status, body, headers = { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' }) {
  res.writeHead(status, { 'Content-Length': headers['Content-Length'] ?? body.length, ...headers });
  res.end(body);
  return true;
}
