// HTTP plumbing of the local cloud service: errors, request bodies (JSON and
// multipart), CORS for the app origin, and a small router with path parameters.

export const APP_ORIGIN = 'tidaro://localhost';

export class HttpError extends Error {
  constructor(status, message, extra = undefined) {
    super(message);
    this.status = status;
    this.extra = extra;
  }
}

export const badRequest = (msg) => new HttpError(400, msg);
export const forbidden = (msg = '无权操作其他用户的数据') => new HttpError(403, msg);
export const notFound = (msg = '资源不存在') => new HttpError(404, msg);

/** A text field that must not be blank, trimmed; otherwise a 400 with `message`. */
export function requiredText(value, message) {
  const text = value === undefined || value === null ? '' : String(value).trim();
  if (!text) throw badRequest(message);
  return text;
}

const JSON_LIMIT = 1024 * 1024;
export const UPLOAD_LIMIT = 10 * 1024 * 1024;

/** Reads the whole request body as a Buffer, refusing more than `limit` bytes. */
export function readBody(req, limit, tooLarge = '请求体过大') {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    let failed = false;
    req.on('data', (chunk) => {
      if (failed) return;
      size += chunk.length;
      if (size > limit) {
        failed = true;
        reject(new HttpError(413, tooLarge));
        req.resume();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => { if (!failed) resolve(Buffer.concat(chunks)); });
    req.on('error', (err) => { if (!failed) { failed = true; reject(err); } });
  });
}

/** Parses the request body according to its content type. */
export async function parseBody(req) {
  const type = (req.headers['content-type'] || '').toLowerCase();
  if (type.startsWith('multipart/form-data')) {
    const raw = await readBody(req, UPLOAD_LIMIT + 64 * 1024, '文件大小不能超过 10MB');
    const m = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(req.headers['content-type']);
    if (!m) throw badRequest('缺少 multipart 分隔符');
    return { kind: 'multipart', parts: parseMultipart(raw, m[1] || m[2].trim()) };
  }
  const raw = await readBody(req, JSON_LIMIT);
  if (raw.length === 0) return { kind: 'json', json: {} };
  const text = raw.toString('utf8');
  if (type.includes('json') || type === '' || type.startsWith('text/plain')) {
    // Beacons arrive as text/plain; a JSON text is accepted there too.
    try {
      const value = JSON.parse(text);
      return { kind: 'json', json: value ?? {} };
    } catch {
      if (type.includes('json')) throw badRequest('请求体不是有效的 JSON');
      return { kind: 'text', text };
    }
  }
  return { kind: 'other', raw };
}

/** Splits a multipart/form-data body into parts {name, filename, contentType, data}. */
export function parseMultipart(buf, boundary) {
  const delim = Buffer.from(`--${boundary}`);
  const parts = [];
  let pos = buf.indexOf(delim);
  if (pos < 0) throw badRequest('multipart 格式错误');
  for (;;) {
    pos += delim.length;
    if (buf.slice(pos, pos + 2).toString() === '--') break; // closing delimiter
    if (buf.slice(pos, pos + 2).toString() === '\r\n') pos += 2;
    const headerEnd = buf.indexOf('\r\n\r\n', pos);
    if (headerEnd < 0) throw badRequest('multipart 格式错误');
    const headers = {};
    for (const line of buf.slice(pos, headerEnd).toString('utf8').split('\r\n')) {
      const i = line.indexOf(':');
      if (i > 0) headers[line.slice(0, i).trim().toLowerCase()] = line.slice(i + 1).trim();
    }
    const next = buf.indexOf(Buffer.concat([Buffer.from('\r\n'), delim]), headerEnd + 4);
    if (next < 0) throw badRequest('multipart 格式错误');
    const disp = headers['content-disposition'] || '';
    const name = /\bname="([^"]*)"/i.exec(disp)?.[1] ?? '';
    const filename = /\bfilename="([^"]*)"/i.exec(disp)?.[1];
    parts.push({
      name,
      filename,
      contentType: headers['content-type'] || 'application/octet-stream',
      data: buf.slice(headerEnd + 4, next),
    });
    pos = next + 2;
  }
  return parts;
}

/** CORS headers for a request; only the app origin is allowed. */
export function corsHeaders(origin) {
  if (origin !== APP_ORIGIN) return {};
  return {
    'Access-Control-Allow-Origin': APP_ORIGIN,
    'Access-Control-Allow-Methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
    'Access-Control-Allow-Headers': 'Authorization, Content-Type',
    'Access-Control-Max-Age': '600',
    Vary: 'Origin',
  };
}

/** Writes a response; `body` undefined → empty body, Buffer → raw, anything else → JSON. */
/** A route's answer sent as plain text instead of JSON. */
export class TextBody {
  constructor(text) { this.text = text; }
}

export function send(res, status, body, headers = {}) {
  if (body instanceof TextBody) return send(res, status, body.text, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' });
  const h = { 'Cache-Control': 'no-store', ...headers };
  let payload = '';
  if (Buffer.isBuffer(body)) payload = body;
  else if (typeof body === 'string' && h['Content-Type']) payload = body;
  else if (body !== undefined) {
    payload = JSON.stringify(body);
    h['Content-Type'] = 'application/json; charset=utf-8';
  }
  h['Content-Length'] = Buffer.byteLength(payload);
  res.writeHead(status, h);
  res.end(payload);
}

/**
 * A route table. A path template such as "/api/users/:userId/xp" matches one
 * segment per parameter; parameters are URL-decoded.
 */
export class Router {
  constructor() {
    this.routes = [];
  }

  add(method, template, handler, options = {}) {
    const names = [];
    const source = template
      .split('/')
      .map((seg) => {
        if (seg.startsWith(':')) {
          names.push(seg.slice(1));
          return '([^/]+)';
        }
        return seg.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      })
      .join('/');
    this.routes.push({ method, template, regex: new RegExp(`^${source}$`), names, handler, options });
    return this;
  }

  /** Adds every route of a module: `register(router)` style. */
  use(register) {
    register(this);
    return this;
  }

  /** → {route, params} | {allowed: [methods]} | null */
  match(method, pathname) {
    const allowed = [];
    for (const route of this.routes) {
      const m = route.regex.exec(pathname);
      if (!m) continue;
      if (route.method !== method) {
        allowed.push(route.method);
        continue;
      }
      const params = {};
      route.names.forEach((n, i) => {
        try {
          params[n] = decodeURIComponent(m[i + 1]);
        } catch {
          params[n] = m[i + 1];
        }
      });
      return { route, params };
    }
    return allowed.length ? { allowed } : null;
  }
}
