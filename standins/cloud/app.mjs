// Request dispatch: CORS, control surface, injected faults, bearer-token
// auth, the claimed-user check, bodies, the ordered request log.

import http from 'node:http';
import {
  APP_ORIGIN, HttpError, Router, corsHeaders, parseBody, send,
} from './http.mjs';
import { Store } from './store.mjs';
import { Hub, attachSocket } from './socket.mjs';
import { controlRouter } from './control.mjs';
import { releaseControl, serveRelease } from './releases.mjs';
import { serveStatic } from './catalog.mjs';
import auth from './auth.mjs';
import users from './users.mjs';
import communities from './communities.mjs';
import identityGroups from './identityGroups.mjs';
import channels from './channels.mjs';
import messages from './messages.mjs';
import conversations from './conversations.mjs';
import social from './social.mjs';
import bots from './bots.mjs';
import catalog from './catalog.mjs';
import chatExport from './export.mjs';

// Places where a request names the user it acts for. Each must be the token's
// user or one of that user's bots.
const CLAIM_KEYS = [
  'params.userId', 'query.user_id', 'query.uid', 'query.from_uid',
  'body.user_id', 'body.uid', 'body.initiator_id', 'body.owner_id',
];

const SECRET_KEY = /pass(word)?|token|secret|aes_key/i;

export function redact(value, depth = 0) {
  if (depth > 6 || value === null || typeof value !== 'object') return value;
  if (Array.isArray(value)) return value.map((v) => redact(v, depth + 1));
  const out = {};
  for (const [k, v] of Object.entries(value)) out[k] = SECRET_KEY.test(k) && typeof v !== 'object' ? '[redacted]' : redact(v, depth + 1);
  return out;
}

const isLoopback = (addr) => addr === '127.0.0.1' || addr === '::1' || addr === '::ffff:127.0.0.1';

function bearer(req) {
  const h = req.headers.authorization;
  if (typeof h !== 'string' || !h.startsWith('Bearer ')) return '';
  const t = h.slice(7).trim();
  return /^[\x21-\x7e]+$/.test(t) ? t : '';
}

function takeFault(store, method, pathname, template) {
  const i = store.faults.findIndex((f) => (f.method === '*' || f.method === method) && (f.path === pathname || f.path === template));
  if (i < 0) return null;
  const f = store.faults[i];
  f.times -= 1;
  if (f.times <= 0) store.faults.splice(i, 1);
  return f;
}

function faultReply(res, f, headers) {
  if (f.empty) return send(res, f.status, undefined, headers);
  if (f.raw !== undefined) return send(res, f.status, f.raw, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' });
  return send(res, f.status, f.body ?? { message: `模拟故障 (HTTP ${f.status})` }, headers);
}

export function createApp({ logger = () => {} } = {}) {
  const store = new Store();
  const hub = new Hub(store);
  const router = new Router().use(auth).use(users).use(communities).use(identityGroups).use(channels).use(messages).use(conversations).use(social).use(bots).use(catalog).use(chatExport);
  const control = controlRouter().use(releaseControl);

  async function handleControl(req, res, url) {
    // Only local test code: loopback peers, never a web page (no Origin).
    if (!isLoopback(req.socket.remoteAddress) || req.headers.origin !== undefined) {
      return send(res, 403, { message: 'control endpoints are for local tests only' });
    }
    const m = control.match(req.method, url.pathname);
    if (!m) return send(res, 404, { message: 'unknown control endpoint' });
    if (!m.route) return send(res, 405, { message: 'method not allowed' });
    try {
      const parsed = await parseBody(req);
      const result = await m.route.handler({
        store, hub, params: m.params, query: Object.fromEntries(url.searchParams), body: parsed.json ?? {},
      });
      if (req.method !== 'GET') store.changed();
      return send(res, 200, result);
    } catch (err) {
      return send(res, err instanceof HttpError ? err.status : 500, { message: err.message });
    }
  }

  async function handle(req, res) {
    const url = new URL(req.url, 'http://127.0.0.1');
    const { pathname } = url;
    if (pathname.startsWith('/__control/')) return handleControl(req, res, url);

    const origin = req.headers.origin;
    if (origin !== undefined && origin !== APP_ORIGIN) {
      return send(res, 403, { message: 'origin not allowed' });
    }
    const cors = corsHeaders(origin);
    if (req.method === 'OPTIONS') {
      return origin === APP_ORIGIN ? send(res, 204, undefined, cors) : send(res, 403, { message: 'origin not allowed' });
    }

    if (await serveRelease(store, req, res, pathname)) return undefined;
    if (req.method === 'GET' || req.method === 'HEAD') {
      const file = serveStatic(store, pathname);
      if (file) return send(res, file.status, file.body, { ...cors, ...file.headers });
    }

    const m = router.match(req.method, pathname);
    const entry = { via: 'rest', method: req.method, path: pathname, query: Object.fromEntries(url.searchParams) };
    const finish = (status, body, extra = {}) => {
      store.record({ ...entry, status, ...extra });
      if (req.method !== 'GET' && req.method !== 'HEAD') store.changed();
      logger(`${req.method} ${pathname} ${status}`);
      return send(res, status, body, cors);
    };
    if (!m) return finish(404, { message: '接口不存在' });
    if (!m.route) return finish(405, { message: '不支持的请求方法' });
    const { route, params } = m;
    entry.route = route.template;

    const fault = takeFault(store, req.method, pathname, route.template);
    if (fault) {
      store.record({ ...entry, status: fault.status, fault: true });
      logger(`${req.method} ${pathname} ${fault.status} (injected)`);
      req.resume();
      return faultReply(res, fault, cors);
    }

    const token = bearer(req);
    const session = token ? store.sessions.get(token) ?? null : null;
    const user = session ? store.users.get(session.user_id) ?? null : null;
    entry.user_id = user?.id ?? null;
    const mode = route.options.auth ?? 'required';
    if (mode === 'required' && !user) {
      req.resume();
      return finish(401, { message: '未登录或登录已过期' });
    }
    if (session) session.last_active = store.iso();

    let parsed;
    try {
      parsed = await parseBody(req);
    } catch (err) {
      return finish(err instanceof HttpError ? err.status : 400, { message: err.message });
    }
    if (parsed.kind === 'multipart' && !route.options.multipart) return finish(400, { message: '不支持 multipart 请求体' });
    if (route.options.multipart && parsed.kind !== 'multipart') return finish(400, { message: '需要 multipart/form-data 请求体' });
    const body = parsed.kind === 'json' && parsed.json && typeof parsed.json === 'object' && !Array.isArray(parsed.json) ? parsed.json : {};
    entry.body = parsed.kind === 'multipart'
      ? { files: parsed.parts.map((p) => ({ field: p.name, filename: p.filename, size: p.data.length, content_type: p.contentType })) }
      : redact(body);

    const ctx = { store, hub, req, params, query: entry.query, body, parts: parsed.parts, user, session, token };
    if (user) {
      const exempt = route.options.exempt ?? [];
      for (const key of CLAIM_KEYS) {
        if (exempt.includes(key)) continue;
        const [where, name] = key.split('.');
        const claimed = ctx[where]?.[name];
        if (claimed === undefined || claimed === null || claimed === '') continue;
        if (!store.speaksFor(user.id, String(claimed))) {
          return finish(403, { message: '无权操作其他用户的数据' }, { claimed: String(claimed) });
        }
      }
    }

    try {
      const result = await route.handler(ctx);
      return finish(200, result === undefined ? { success: true } : result);
    } catch (err) {
      if (err instanceof HttpError) return finish(err.status, { message: err.message, ...(err.extra ?? {}) });
      logger(`error in ${req.method} ${pathname}: ${err.stack ?? err}`);
      return finish(500, { message: '服务器内部错误' });
    }
  }

  const server = http.createServer((req, res) => {
    handle(req, res).catch((err) => {
      logger(`unhandled: ${err.stack ?? err}`);
      if (!res.headersSent) send(res, 500, { message: '服务器内部错误' });
    });
  });
  attachSocket(server, store, hub, logger);

  return { server, store, hub };
}
