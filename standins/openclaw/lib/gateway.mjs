// The gateway server: WebSocket protocol and OpenAI-compatible HTTP on one loopback port, the
// configuration watcher, and the control endpoints for tests (paths beginning with "/__").
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import { randomUUID } from 'node:crypto';
import { WebSocketServer } from 'ws';
import { findAgent, listAgents } from './agents.mjs';
import { Control, Counter } from './control.mjs';
import { configPath, gatewayToken, isValidAgentId, readConfig } from './home.mjs';
import { METHODS, replyFor } from './methods.mjs';
import {
  MethodError,
  PROTOCOL,
  VERSION,
  challenge,
  contentText,
  errorBody,
  parseMessage,
  resError,
  resOk,
} from './protocol.mjs';
import { Sessions } from './sessions.mjs';

/** The monotonic clock in µs: one clock for every process on the machine, for latency figures. */
const monoUs = () => Number(process.hrtime.bigint() / 1000n);

export const HOST = '127.0.0.1';
export const DEFAULT_PORT = 18789;
const MAX_BODY = 4 * 1024 * 1024;
const MAX_RECEIVED = 20000; // frames kept for GET /__received (indices stay absolute)
const MAX_SENT = 20000; // session events kept for GET /__sent

function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

class Conn {
  constructor(id, ws, remote) {
    this.id = id;
    this.ws = ws;
    this.remote = remote;
    this.phase = 'opening'; // opening → await-connect → ready | rejected | silent
    this.subscriptions = new Set();
    this.seq = 0;
    this.held = [];
    this.stalled = false;
    this.silent = false; // neither reads nor writes: no answers, no events, no pongs, yet open
  }

  get socket() {
    return this.ws._socket;
  }

  sendFrame(frame) {
    if (this.silent || this.ws.readyState !== this.ws.OPEN) return false;
    this.ws.send(JSON.stringify(frame));
    return true;
  }

  sendEvent(event, payload, extra = {}) {
    return this.sendFrame({ type: 'event', event, payload, seq: ++this.seq, ...extra });
  }
}

export class Gateway {
  constructor({ home, port = DEFAULT_PORT, control = new Control(), log = () => {}, controlEndpoints = true }) {
    this.home = home;
    this.port = port;
    this.control = control;
    this.log = log;
    this.controlEndpoints = controlEndpoints;
    this.connections = new Map();
    this.nextConnId = 1;
    this.received = [];
    this.receivedOffset = 0;
    this.sentOffset = 0; // events dropped from the front of `sent`, so that `since` stays absolute
    this.sent = []; // session events sent: {at, event, sessionKey, runId, state, targets}
    this.httpReceived = [];
    this.sessions = new Sessions(home, (line) => this.log(line));
    this.questions = new Map();
    this.retryCounter = new Counter();
    this.reloads = 0;
    this.helloCount = 0;
    const r = readConfig(home);
    this.config = r.config;
    this.configText = r.text;
    if (!r.ok) this.log(`config invalid (${r.error}); starting with an empty configuration`);
    this.server = http.createServer((req, res) => this.onHttp(req, res));
    // Idle keep-alive connections are closed by clients only: a server-side idle close races with a
    // client that reuses the connection at that moment, and that client then sees a failed request.
    this.server.keepAliveTimeout = 0;
    this.wss = new WebSocketServer({ noServer: true, maxPayload: 16 * 1024 * 1024 });
    this.server.on('upgrade', (req, socket, head) => this.onUpgrade(req, socket, head));
    this.server.on('connection', (s) => s.setNoDelay(true));
  }

  get token() {
    return gatewayToken(this.config);
  }

  // ---- lifecycle -------------------------------------------------------------------------------

  listen() {
    return new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(this.port, HOST, () => {
        this.server.off('error', reject);
        this.port = this.server.address().port;
        this.watchConfig();
        resolve(this.port);
      });
    });
  }

  /** Closes every client with a close frame, then the server. */
  async stop(code = 1001, reason = 'gateway shutting down') {
    clearInterval(this.pollTimer);
    this.watcher?.close();
    fs.unwatchFile(configPath(this.home));
    this.sessions.clear();
    const closing = [...this.connections.values()].map(
      (c) =>
        new Promise((resolve) => {
          if (c.ws.readyState === c.ws.CLOSED) return resolve();
          c.ws.once('close', resolve);
          this.setStall(c, false);
          c.ws.close(code, reason);
          setTimeout(() => {
            c.ws.terminate();
            resolve();
          }, 1000).unref();
        }),
    );
    await Promise.all(closing);
    clearTimeout(this.reloadTimer);
    const closed = new Promise((r) => this.server.close(() => r()));
    this.server.closeAllConnections();
    await closed;
  }

  // ---- configuration -----------------------------------------------------------------------------

  watchConfig() {
    const file = configPath(this.home);
    const schedule = () => {
      clearTimeout(this.reloadTimer);
      this.reloadTimer = setTimeout(() => this.reloadConfigNow(), 50);
    };
    try {
      this.watcher = fs.watch(this.home, (ev, name) => {
        if (!name || name === 'openclaw.json') schedule();
      });
      this.watcher.on('error', () => {});
    } catch {
      /* the home may not exist yet: the poll below covers it */
    }
    fs.watchFile(file, { interval: 500 }, schedule);
  }

  /** Re-reads openclaw.json; a changed, valid file replaces the configuration. */
  reloadConfigNow() {
    const r = readConfig(this.home);
    if (r.text === this.configText) return false;
    this.configText = r.text;
    if (!r.ok) {
      this.log(`config reload failed: ${r.error}; keeping the previous configuration`);
      return false;
    }
    const tokenChanged = gatewayToken(r.config) !== this.token;
    this.config = r.config;
    this.reloads++;
    this.log(`config reloaded${r.exists ? '' : ' (file removed)'}${tokenChanged ? ' (gateway token changed)' : ''}`);
    return true;
  }

  // ---- WebSocket ------------------------------------------------------------------------------

  onUpgrade(req, socket, head) {
    const hs = this.control.get().handshake ?? {};
    if (hs.rejectUpgrade) {
      const status = Number(hs.rejectUpgrade) >= 400 ? Number(hs.rejectUpgrade) : 503;
      socket.end(`HTTP/1.1 ${status} ${http.STATUS_CODES[status] ?? 'Error'}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
      return;
    }
    this.wss.handleUpgrade(req, socket, head, (ws) => this.onConnection(ws, req));
  }

  onConnection(ws, req) {
    const conn = new Conn(this.nextConnId++, ws, req.socket.remoteAddress);
    this.connections.set(conn.id, conn);
    ws.on('message', (data, isBinary) => this.onMessage(conn, data, isBinary));
    ws.on('close', (code) => {
      this.connections.delete(conn.id);
      this.log(`ws #${conn.id} closed (${code})`);
    });
    ws.on('error', (e) => this.log(`ws #${conn.id} error: ${e.message}`));
    const hs = this.control.get().handshake ?? {};
    this.log(`ws #${conn.id} connected`);
    switch (hs.beforeChallenge) {
      case 'silence':
        conn.phase = 'silent';
        return;
      case 'close':
        conn.phase = 'closing';
        ws.close(1000, 'closing before challenge');
        return;
      case 'drop':
        conn.phase = 'closing';
        ws.terminate();
        return;
      default:
    }
    conn.phase = 'await-connect';
    const send = () => conn.sendFrame(challenge());
    if (Number(hs.challengeDelayMs) > 0) setTimeout(send, Number(hs.challengeDelayMs));
    else send();
  }

  record(conn, msg) {
    // Frames that are not JSON objects are kept shortened (tests only need to see that they came).
    const frame =
      msg.frame ??
      (msg.binary
        ? { __binary: msg.binary.subarray(0, 4096).toString('base64'), bytes: msg.binary.length }
        : { __raw: msg.raw.slice(0, 4096), length: msg.raw.length });
    this.received.push({ conn: conn.id, at: Date.now(), mono: monoUs(), frame });
    if (this.received.length > MAX_RECEIVED) {
      const drop = this.received.length - MAX_RECEIVED;
      this.received.splice(0, drop);
      this.receivedOffset += drop;
    }
  }

  onMessage(conn, data, isBinary) {
    const msg = parseMessage(data, isBinary);
    this.record(conn, msg);
    if (conn.phase === 'await-connect') this.onConnect(conn, msg).catch((e) => this.log(`ws #${conn.id} connect failed: ${e.message}`));
    else if (conn.phase === 'ready') this.onRequest(conn, msg);
  }

  helloOk(conn, params) {
    return {
      type: 'hello-ok',
      protocol: PROTOCOL.current,
      server: { version: VERSION, host: os.hostname(), connId: `c${conn.id}` },
      features: { methods: Object.keys(METHODS), events: ['session.message', 'session.ended', 'question.requested', 'tick'] },
      snapshot: { defaultAgentId: 'main', agents: listAgents(this.home, this.config).map((a) => a.id) },
      auth: { role: params?.role ?? 'operator', scopes: Array.isArray(params?.scopes) ? params.scopes : [] },
      policy: { maxPayload: 16 * 1024 * 1024, tickIntervalMs: 30000 },
    };
  }

  async onConnect(conn, msg) {
    const { frame } = msg;
    conn.phase = 'handshaking';
    if (!frame || frame.type !== 'req' || frame.method !== 'connect') {
      conn.phase = 'rejected';
      conn.sendFrame(resError(frame?.id ?? null, { code: 'INVALID_REQUEST', message: 'the first request must be connect' }));
      conn.ws.close(1008, 'connect expected');
      return;
    }
    const { id, params } = frame;
    const hs = this.control.get().handshake ?? {};
    this.helloCount++;
    const retryable = Number(hs.retryable) || 0;
    const n = this.retryCounter.take({ retryable, retryAfterMs: hs.retryAfterMs, retryMessage: hs.retryMessage });
    if (Number(hs.helloDelayMs) > 0) await sleep(Number(hs.helloDelayMs));
    if (n < retryable) {
      conn.phase = 'rejected';
      const error = { code: 'UNAVAILABLE', message: hs.retryMessage ?? 'gateway starting', retryable: true };
      if (hs.retryAfterMs !== 'none') error.retryAfterMs = hs.retryAfterMs ?? 200;
      this.log(`ws #${conn.id} hello: retryable error ${n + 1}/${retryable}`);
      conn.sendFrame(resError(id, error));
      return;
    }
    const fail = (error, close = true) => {
      conn.phase = 'rejected';
      this.log(`ws #${conn.id} hello rejected: ${error.message}`);
      conn.sendFrame(resError(id, error));
      if (close) setTimeout(() => conn.ws.close(1008, 'connect rejected'), 20);
    };
    switch (hs.hello) {
      case 'silence':
        conn.phase = 'silent';
        return;
      case 'close':
        conn.ws.close(1000, 'closing before hello');
        return;
      case 'drop':
        conn.ws.terminate();
        return;
      case 'binary':
        conn.phase = 'rejected';
        conn.ws.send(Buffer.from(JSON.stringify(resOk(id, this.helloOk(conn, params)))), { binary: true });
        return;
      case 'nonjson':
        conn.phase = 'rejected';
        conn.ws.send('hello, this is not JSON');
        return;
      case 'error': {
        const error = { code: hs.helloErrorCode ?? 'UNAVAILABLE', message: hs.helloError ?? 'connect rejected', retryable: hs.helloErrorRetryable === true };
        if (hs.retryAfterMs !== undefined && hs.retryAfterMs !== 'none') error.retryAfterMs = hs.retryAfterMs;
        fail(error, !error.retryable);
        return;
      }
      default:
    }
    const min = Number(params?.minProtocol);
    const max = Number(params?.maxProtocol);
    if (!(min <= PROTOCOL.max && max >= PROTOCOL.min)) {
      fail({ code: 'INVALID_REQUEST', message: `protocol mismatch: server speaks ${PROTOCOL.min}-${PROTOCOL.max}`, retryable: false });
      return;
    }
    const token = this.token;
    if (token && !hs.ignoreToken && params?.auth?.token !== token) {
      fail({ code: 'UNAUTHORIZED', message: 'unauthorized: gateway token mismatch', retryable: false });
      return;
    }
    if (hs.hello === 'event-first') conn.sendEvent('tick', { ts: Date.now() });
    conn.sendFrame(resOk(id, this.helloOk(conn, params)));
    conn.phase = 'ready';
    this.log(`ws #${conn.id} hello ok`);
    this.applyStallTo(conn, this.control.get());
  }

  onRequest(conn, msg) {
    const { frame } = msg;
    if (!frame) {
      this.log(`ws #${conn.id} dropped a frame that is not a JSON object`);
      return;
    }
    if (frame.type !== 'req') return;
    if (typeof frame.id !== 'string' || typeof frame.method !== 'string') {
      conn.sendFrame(resError(frame.id ?? null, { code: 'INVALID_REQUEST', message: 'a request needs a text id and a text method' }));
      return;
    }
    const c = this.control.get();
    const methods = c.methods ?? {};
    const mc = { ...(methods['*'] ?? {}), ...(methods[frame.method] ?? {}) };
    this.log(`ws #${conn.id} req ${frame.method}`);
    let response;
    let after = null;
    if (mc.error !== undefined) response = resError(frame.id, errorBody(mc.error));
    else if (Object.hasOwn(mc, 'payload')) response = resOk(frame.id, mc.payload);
    else {
      const handler = Object.hasOwn(METHODS, frame.method) ? METHODS[frame.method] : null;
      try {
        if (frame.method === 'connect') throw new MethodError('INVALID_REQUEST', 'already connected');
        if (!handler) throw new MethodError('INVALID_REQUEST', `unknown method: ${frame.method}`);
        const r = handler(this, conn, frame.params ?? {});
        response = Object.hasOwn(r, 'payload') ? resOk(frame.id, r.payload) : resOk(frame.id, undefined);
        after = r.after ?? null;
      } catch (e) {
        if (!(e instanceof MethodError)) this.log(`ws #${conn.id} ${frame.method} failed: ${e.stack ?? e}`);
        response = resError(frame.id, errorBody(e));
      }
    }
    const deliver = () => {
      if (mc.close) conn.ws.close(1000, 'closing instead of answering');
      else if (mc.drop) conn.ws.terminate();
      else if (mc.hold) conn.held.push({ method: frame.method, response });
      else if (!mc.silent) conn.sendFrame(response);
      after?.();
    };
    if (Number(mc.delayMs) > 0) setTimeout(deliver, Number(mc.delayMs));
    else deliver();
  }

  /** Sends held responses (all, or of one method), in order or reversed. */
  release({ method = null, reverse = false } = {}) {
    let n = 0;
    for (const conn of this.connections.values()) {
      const take = conn.held.filter((h) => !method || h.method === method);
      conn.held = conn.held.filter((h) => !take.includes(h));
      if (reverse) take.reverse();
      for (const h of take) n += conn.sendFrame(h.response) ? 1 : 0;
    }
    return n;
  }

  /** A reader that stops reading: the socket is paused and kept paused until the stall is lifted. */
  setStall(conn, on) {
    const s = conn.socket;
    if (!s || conn.stalled === on) return;
    conn.stalled = on;
    if (on) {
      conn.resumeOriginal = s.resume;
      s.resume = function stalledResume() {
        return this;
      };
      s.pause();
    } else {
      s.resume = conn.resumeOriginal;
      s.resume();
    }
  }

  /** `stall` stops reading; `silent` stops reading and writing (a gateway that hangs without closing). */
  applyStallTo(conn, c) {
    conn.silent = !!c.silent;
    this.setStall(conn, !!c.stall || conn.silent);
  }

  applyStall() {
    const c = this.control.get();
    for (const conn of this.connections.values()) if (conn.phase === 'ready') this.applyStallTo(conn, c);
  }

  /** Sends an event to the session's subscribers and to `origin` (the connection that asked). */
  emitToSession(sessionKey, event, payload, origin) {
    const targets = new Set([...this.connections.values()].filter((c) => c.phase === 'ready' && c.subscriptions.has(sessionKey)));
    if (origin && origin.phase === 'ready') targets.add(origin);
    for (const c of targets) c.sendEvent(event, payload);
    // Taken once the frames are written: the moment the event left, for latency measurements.
    this.sent.push({ at: Date.now(), mono: monoUs(), event, sessionKey, runId: payload?.runId ?? null, state: payload?.state ?? null, targets: targets.size });
    if (this.sent.length > MAX_SENT) {
      this.sentOffset += this.sent.length - MAX_SENT;
      this.sent.splice(0, this.sent.length - MAX_SENT);
    }
    return targets.size;
  }

  // ---- HTTP ----------------------------------------------------------------------------------

  async onHttp(req, res) {
    const url = new URL(req.url, `http://${HOST}`);
    let body = '';
    try {
      body = await readBody(req);
    } catch (e) {
      return sendJson(res, 413, { error: { message: e.message } });
    }
    try {
      if (url.pathname.startsWith('/__')) {
        if (!this.controlEndpoints) return sendJson(res, 404, { error: { message: 'not found' } });
        return await this.onControl(req, res, url, body);
      }
      this.httpReceived.push({
        at: Date.now(),
        method: req.method,
        path: url.pathname,
        authorization: req.headers.authorization ?? null,
        body: tryJson(body),
      });
      const hc = (this.control.get().http ?? {})[url.pathname] ?? {};
      if (hc.hang) return undefined; // never answered; stop() ends the connection
      if (Number(hc.delayMs) > 0) await sleep(Number(hc.delayMs));
      if (hc.drop) return req.socket.destroy();
      if (hc.status) {
        const b = hc.body ?? { error: { message: `status ${hc.status}` } };
        res.writeHead(hc.status, { 'content-type': typeof b === 'string' ? 'text/plain; charset=utf-8' : 'application/json' });
        return res.end(typeof b === 'string' ? b : JSON.stringify(b));
      }
      if (Object.hasOwn(hc, 'body')) return sendJson(res, 200, hc.body);
      if (url.pathname === '/v1/models' || url.pathname === '/v1/chat/completions') {
        const token = this.token;
        if (token && req.headers.authorization !== `Bearer ${token}`) {
          return sendJson(res, 401, { error: { message: 'Unauthorized', type: 'unauthorized' } });
        }
        if (url.pathname === '/v1/models' && req.method === 'GET') return this.httpModels(res);
        if (url.pathname === '/v1/chat/completions' && req.method === 'POST') return this.httpChat(res, body);
        return sendJson(res, 405, { error: { message: 'method not allowed' } });
      }
      return sendJson(res, 404, { error: { message: `not found: ${url.pathname}` } });
    } catch (e) {
      this.log(`http ${req.method} ${url.pathname} failed: ${e.stack ?? e}`);
      return sendJson(res, 500, { error: { message: e.message } });
    }
  }

  httpModels(res) {
    const created = Math.floor(Date.now() / 1000);
    const data = [{ id: 'openclaw/default', object: 'model', created, owned_by: 'openclaw', name: 'default' }];
    for (const a of listAgents(this.home, this.config)) {
      data.push({ id: `openclaw/${a.id}`, object: 'model', created, owned_by: 'openclaw', name: a.name });
    }
    return sendJson(res, 200, { object: 'list', data });
  }

  httpChat(res, body) {
    const req = tryJson(body);
    if (!req || typeof req !== 'object' || typeof req.model !== 'string' || !Array.isArray(req.messages)) {
      return sendJson(res, 400, { error: { message: 'model (text) and messages (array) are required', type: 'invalid_request_error' } });
    }
    const m = /^openclaw[/:](.+)$/.exec(req.model);
    let agentId = m ? m[1] : req.model === 'openclaw' ? 'default' : null;
    if (agentId === 'default') agentId = 'main';
    if (!agentId || !isValidAgentId(agentId)) {
      return sendJson(res, 404, { error: { message: `model "${req.model}" not found`, type: 'invalid_request_error', code: 'model_not_found' } });
    }
    const chatControl = this.control.get().chat ?? {};
    if (chatControl.requireKnownAgent && !findAgent(this.home, this.config, agentId)) {
      return sendJson(res, 404, { error: { message: `model "${req.model}" not found`, type: 'invalid_request_error', code: 'model_not_found' } });
    }
    const lastUser = [...req.messages].reverse().find((x) => x && x.role === 'user');
    const text = contentText(lastUser?.content);
    const reply = replyFor(text, agentId, chatControl);
    const id = `chatcmpl-${randomUUID().replaceAll('-', '')}`;
    const created = Math.floor(Date.now() / 1000);
    if (req.stream === true) {
      res.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-cache' });
      const chunk = (delta, finish = null) =>
        res.write(`data: ${JSON.stringify({ id, object: 'chat.completion.chunk', created, model: req.model, choices: [{ index: 0, delta, finish_reason: finish }] })}\n\n`);
      chunk({ role: 'assistant' });
      chunk({ content: reply });
      chunk({}, 'stop');
      res.end('data: [DONE]\n\n');
      return;
    }
    const tokens = (s) => Math.max(1, Math.ceil(s.length / 2));
    return sendJson(res, 200, {
      id,
      object: 'chat.completion',
      created,
      model: req.model,
      choices: [{ index: 0, message: { role: 'assistant', content: reply }, finish_reason: 'stop' }],
      usage: { prompt_tokens: tokens(text), completion_tokens: tokens(reply), total_tokens: tokens(text) + tokens(reply) },
    });
  }

  // ---- control endpoints (tests) -------------------------------------------------------------

  // The records kept for the control endpoints, dropped; the counts (`since`) stay absolute.
  forgetReceived() {
    this.receivedOffset += this.received.length;
    this.received = [];
  }

  forgetSent() {
    this.sentOffset += this.sent.length;
    this.sent = [];
  }

  async onControl(req, res, url, body) {
    const json = tryJson(body);
    const route = `${req.method} ${url.pathname}`;
    switch (route) {
      case 'GET /__control':
        return sendJson(res, 200, { file: this.control.file(), overrides: this.control.overrides, effective: this.control.get() });
      case 'POST /__control':
        this.control.merge(json);
        this.applyStall();
        return sendJson(res, 200, { effective: this.control.get() });
      case 'PUT /__control':
        this.control.replace(json);
        this.applyStall();
        return sendJson(res, 200, { effective: this.control.get() });
      case 'DELETE /__control':
        this.control.replace({});
        this.applyStall();
        return sendJson(res, 200, { effective: this.control.get() });
      case 'GET /__received': {
        const method = url.searchParams.get('method');
        const since = Number(url.searchParams.get('since') ?? 0) || 0;
        const detail = url.searchParams.get('detail') === '1';
        const rows = this.received.slice(Math.max(0, since - this.receivedOffset)).filter((r) => !method || r.frame.method === method);
        if (url.searchParams.get('forget') === '1') this.forgetReceived();
        return sendJson(res, 200, detail ? rows : rows.map((r) => r.frame));
      }
      case 'GET /__sent': {
        const event = url.searchParams.get('event');
        const runId = url.searchParams.get('runId');
        const since = Number(url.searchParams.get('since') ?? 0) || 0;
        const rows = this.sent.slice(Math.max(0, since - this.sentOffset)).filter((r) => (!event || r.event === event) && (!runId || r.runId === runId));
        if (url.searchParams.get('forget') === '1') this.forgetSent();
        return sendJson(res, 200, rows);
      }
      case 'DELETE /__received':
        this.forgetReceived();
        this.forgetSent();
        this.httpReceived = [];
        return sendJson(res, 200, { ok: true });
      case 'GET /__http':
        return sendJson(res, 200, this.httpReceived);
      case 'POST /__event': {
        const all = url.searchParams.get('to') === 'all';
        const targets = [...this.connections.values()].filter((c) => all || c.phase === 'ready');
        let sent = 0;
        if (url.searchParams.get('raw') === '1') {
          for (const c of targets) if (c.ws.readyState === c.ws.OPEN) (c.ws.send(body), sent++);
          return sendJson(res, 200, { sent });
        }
        if (!json || typeof json !== 'object' || Array.isArray(json)) return sendJson(res, 400, { error: { message: 'a JSON object is required' } });
        if (json.event === 'question.requested' && json.payload && typeof json.payload.id === 'string') {
          this.questions.set(json.payload.id, { record: json.payload, secret: (json.payload.questions ?? []).some((q) => q?.isSecret) });
        }
        for (const c of targets) {
          const ok = json.type ? c.sendFrame(json) : c.sendEvent(json.event, json.payload, withoutKeys(json, ['event', 'payload']));
          sent += ok ? 1 : 0;
        }
        return sendJson(res, 200, { sent });
      }
      case 'POST /__release':
        return sendJson(res, 200, { sent: this.release(json ?? {}) });
      case 'POST /__close': {
        const code = Number(json?.code) || 1000;
        let n = 0;
        for (const c of [...this.connections.values()]) {
          n++;
          if (json?.drop) c.ws.terminate();
          else c.ws.close(code, json?.reason ?? 'closed by test control');
        }
        return sendJson(res, 200, { closed: n });
      }
      case 'POST /__reload':
        return sendJson(res, 200, { reloaded: this.reloadConfigNow(), reloads: this.reloads });
      case 'GET /__state':
        return sendJson(res, 200, {
          pid: process.pid,
          port: this.port,
          home: this.home,
          tokenSet: this.token !== '',
          reloads: this.reloads,
          hellos: this.helloCount,
          receivedTotal: this.receivedOffset + this.received.length,
          sentTotal: this.sentOffset + this.sent.length,
          connections: [...this.connections.values()].map((c) => ({
            id: c.id,
            phase: c.phase,
            subscriptions: [...c.subscriptions],
            held: c.held.length,
            stalled: c.stalled,
            silent: c.silent,
          })),
          sessions: [...this.sessions.all()].map((s) => ({ key: s.key, agentId: s.agentId, messages: s.messageCount, runs: s.runs.size })),
          questions: [...this.questions.keys()],
          agents: listAgents(this.home, this.config).map((a) => a.id),
        });
      default:
        return sendJson(res, 404, { error: { message: `unknown control endpoint: ${route}` } });
    }
  }
}

function withoutKeys(obj, keys) {
  return Object.fromEntries(Object.entries(obj).filter(([k]) => !keys.includes(k)));
}

function tryJson(text) {
  if (!text) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > MAX_BODY) {
        reject(new Error('body too large'));
        req.destroy();
        return;
      }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

function sendJson(res, status, value) {
  const text = JSON.stringify(value);
  res.writeHead(status, { 'content-type': 'application/json; charset=utf-8', 'content-length': Buffer.byteLength(text) });
  res.end(text);
}

