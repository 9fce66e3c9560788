// The stand-in provider's HTTP server: the model list and the video probe, answered as the tests
// chose, every request recorded, and the control routes under "/__".
import http from 'node:http';
import { builtInRefusal, credentialsOf, endpointOf, successBody } from './endpoints.mjs';
import { OutcomeError, resolveOutcome } from './outcomes.mjs';
import { refusedPort } from './refused.mjs';
import { Settings } from './settings.mjs';

const MAX_RECORDED = 10000;
const BODY_LIMIT = 1024 * 1024;

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size <= BODY_LIMIT) chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

function tryJson(text) {
  try {
    return text ? JSON.parse(text) : null;
  } catch {
    return null;
  }
}

function send(res, status, body, contentType = 'application/json') {
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  const headers = {};
  if (status !== 204 && status !== 304 && text !== '') headers['content-type'] = contentType ?? 'text/plain; charset=utf-8';
  res.writeHead(status, headers);
  res.end(status === 204 || status === 304 ? undefined : text);
}

export function createProvider({ log = () => {} } = {}) {
  const settings = new Settings();
  const requests = [];
  let offset = 0; // requests forgotten from the front, so `since` stays an absolute count
  let sequence = 0;
  const held = new Set(); // responses of "hang" and of pending delays
  const server = http.createServer((req, res) => {
    handle(req, res).catch((e) => {
      log(`${req.method} ${req.url} failed: ${e.stack ?? e}`);
      if (!res.headersSent) send(res, 500, { error: { message: e.message } });
    });
  });
  // Idle keep-alive connections are closed by clients only (no race with a client reusing one).
  server.keepAliveTimeout = 0;

  function record(entry) {
    requests.push(entry);
    if (requests.length > MAX_RECORDED) {
      const n = requests.length - MAX_RECORDED;
      requests.splice(0, n);
      offset += n;
    }
  }

  async function handle(req, res) {
    const url = new URL(req.url, 'http://127.0.0.1');
    const body = await readBody(req);
    if (url.pathname.startsWith('/__')) return control(req, res, url, body);

    const endpoint = endpointOf(req.method, url.pathname);
    const creds = credentialsOf(req.headers);
    const requestJson = tryJson(body);
    const entry = {
      seq: offset + requests.length,
      at: Date.now(),
      method: req.method,
      path: url.pathname,
      query: url.search,
      headers: { ...req.headers },
      body,
      json: requestJson,
      endpoint: endpoint?.kind ?? null,
      outcome: null,
    };
    record(entry);
    if (!endpoint) {
      entry.outcome = '404';
      return send(res, 404, { error: { message: `no endpoint at ${url.pathname}`, type: 'not_found_error' } });
    }
    if (!endpoint.allowed) {
      entry.outcome = '405';
      return send(res, 405, { error: { message: `${req.method} not allowed on ${url.pathname}` } });
    }

    const spec = settings.chosen(endpoint.kind, creds.key) ?? builtInRefusal(endpoint.kind, creds) ?? 'ok';
    const outcome = resolveOutcome(spec);
    entry.outcome = outcome.name === 'custom' ? String(outcome.status) : outcome.name;
    log(`${req.method} ${url.pathname} (${creds.style ?? 'no key'}) -> ${outcome.hang ? 'hang' : outcome.drop ? 'drop' : outcome.status}`);

    if (outcome.delayMs > 0 || outcome.hang) {
      held.add(res);
      res.on('close', () => held.delete(res));
      if (outcome.hang) return undefined;
      await new Promise((resolve) => setTimeout(resolve, outcome.delayMs));
      held.delete(res);
      if (res.destroyed) return undefined;
    }
    if (outcome.drop) {
      req.socket.destroy();
      return undefined;
    }
    const answer =
      outcome.body === null
        ? successBody(endpoint.kind, creds, { modelIds: settings.value.modelIds, requestJson, sequence: ++sequence })
        : outcome.body;
    return send(res, outcome.status, answer, outcome.contentType ?? 'application/json');
  }

  async function control(req, res, url, body) {
    const route = `${req.method} ${url.pathname}`;
    try {
      switch (route) {
        case 'GET /__control':
          return send(res, 200, { ...settings.value, pending: held.size, received: offset + requests.length });
        case 'POST /__control':
          settings.merge(tryJson(body) ?? {});
          return send(res, 200, settings.value);
        case 'PUT /__control':
          settings.reset();
          settings.merge(tryJson(body) ?? {});
          return send(res, 200, settings.value);
        case 'DELETE /__control':
          settings.reset();
          return send(res, 200, settings.value);
        case 'GET /__requests': {
          const since = Number(url.searchParams.get('since') ?? 0);
          const kind = url.searchParams.get('endpoint');
          return send(
            res,
            200,
            requests.filter((r) => r.seq >= since && (kind === null || r.endpoint === kind)),
          );
        }
        case 'DELETE /__requests':
          offset += requests.length;
          requests.length = 0;
          return send(res, 200, { ok: true, received: offset });
        case 'GET /__refused-port':
          return send(res, 200, { port: await refusedPort() });
        default:
          return send(res, 404, { error: { message: `no control route ${route}` } });
      }
    } catch (e) {
      if (e instanceof OutcomeError) return send(res, 400, { error: { message: e.message } });
      throw e;
    }
  }

  /** Listens on 127.0.0.1 (port 0: a free one); resolves to the port. */
  function listen(port) {
    return new Promise((resolve, reject) => {
      server.once('error', reject);
      server.listen(port, '127.0.0.1', () => {
        server.off('error', reject);
        resolve(server.address().port);
      });
    });
  }

  /** Stops listening and ends every connection, held answers included. */
  function close() {
    return new Promise((resolve) => {
      for (const res of held) res.destroy();
      held.clear();
      server.close(() => resolve());
      server.closeAllConnections();
    });
  }

  return { server, settings, requests, listen, close };
}
