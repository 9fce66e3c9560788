// Helpers for the stand-in's tests: temporary homes, a gateway child on a free port, a raw
// WebSocket client with a message queue, control calls and command-line runs.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import WebSocket from 'ws';

export const ENTRY = fileURLToPath(new URL('../openclaw.mjs', import.meta.url));
export const ASSEMBLE = fileURLToPath(new URL('../assemble-runtime.sh', import.meta.url));

/** A fresh OPENCLAW_HOME (and HOME) in the temporary directory; `cleanup` removes it. */
export function makeHome(config) {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), 'openclaw-standin-'));
  const home = path.join(base, '.openclaw');
  fs.mkdirSync(home, { recursive: true });
  if (config !== undefined) writeConfig(home, config);
  const env = { ...process.env, HOME: base, OPENCLAW_HOME: base };
  delete env.OPENCLAW_STANDIN_CONTROL;
  delete env.OPENCLAW_GATEWAY_PORT;
  return { base, home, env, cleanup: () => fs.rmSync(base, { recursive: true, force: true }) };
}

/** Replaces openclaw.json the way the application does: temporary sibling, then rename. */
export function writeConfig(home, config) {
  const file = path.join(home, 'openclaw.json');
  const tmp = path.join(home, '.openclaw.json.tmp');
  fs.writeFileSync(tmp, typeof config === 'string' ? config : JSON.stringify(config, null, 2));
  fs.renameSync(tmp, file);
}

export function readConfig(home) {
  return JSON.parse(fs.readFileSync(path.join(home, 'openclaw.json'), 'utf8'));
}

/** Collects a child's output lines and lets a test wait for a line that matches. */
class Lines {
  constructor(stream) {
    this.lines = [];
    this.waiters = [];
    let rest = '';
    stream.setEncoding('utf8');
    stream.on('data', (chunk) => {
      rest += chunk;
      let i;
      while ((i = rest.indexOf('\n')) >= 0) {
        const line = rest.slice(0, i);
        rest = rest.slice(i + 1);
        this.lines.push(line);
        this.waiters = this.waiters.filter((w) => !(w.re.test(line) && (w.resolve(line), true)));
      }
    });
  }

  /** Resolves with the first line (already seen or still to come, after index `from`) matching `re`. */
  waitFor(re, from = 0) {
    const seen = this.lines.slice(from).find((l) => re.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve) => this.waiters.push({ re, resolve }));
  }
}

/** Starts `openclaw.mjs gateway run` (or `command` with `args`) on a free port; answers the handle. */
export async function startGateway(env, { command = process.execPath, args = [ENTRY], extra = [] } = {}) {
  const proc = spawn(command, [...args, 'gateway', 'run', '--allow-unconfigured', '--port', '0', ...extra], {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const out = new Lines(proc.stdout);
  const err = new Lines(proc.stderr);
  const exited = new Promise((resolve) => proc.on('exit', (code, signal) => resolve({ code, signal })));
  const line = await Promise.race([
    out.waitFor(/listening on ws:\/\/127\.0\.0\.1:\d+/),
    exited.then((e) => {
      throw new Error(`gateway exited (${e.code}): ${err.lines.join('\n')}`);
    }),
  ]);
  const port = Number(/127\.0\.0\.1:(\d+)/.exec(line)[1]);
  return {
    proc,
    port,
    out,
    err,
    exited,
    url: `ws://127.0.0.1:${port}`,
    async stop() {
      if (proc.exitCode === null && proc.signalCode === null) proc.kill('SIGTERM');
      return exited;
    },
  };
}

/** A WebSocket client that queues every message: next() answers {text, json} or {binary}. */
export class Client {
  constructor(url) {
    this.ws = new WebSocket(url);
    this.queue = [];
    this.waiters = [];
    this.opened = new Promise((resolve, reject) => {
      this.ws.once('open', resolve);
      this.ws.once('error', reject);
    });
    this.closed = new Promise((resolve) => this.ws.once('close', (code, reason) => resolve({ code, reason: reason.toString() })));
    this.closed.then(() => this.flush());
    this.ws.on('error', () => {});
    this.ws.on('message', (data, isBinary) => {
      let msg;
      if (isBinary) msg = { binary: Buffer.from(data) };
      else {
        const text = data.toString('utf8');
        let json = null;
        try {
          json = JSON.parse(text);
        } catch {
          /* not JSON */
        }
        msg = { text, json };
      }
      this.queue.push(msg);
      this.flush();
    });
  }

  flush() {
    while (this.waiters.length) {
      const w = this.waiters[0];
      const i = this.queue.findIndex(w.match);
      if (i >= 0) {
        this.waiters.shift();
        w.resolve(this.queue.splice(i, 1)[0]);
      } else if (this.ws.readyState === WebSocket.CLOSED) {
        this.waiters.shift();
        w.resolve(null);
      } else break;
    }
  }

  /** The next message (or the first queued one that matches); null once the socket closed without it. */
  next(match = () => true) {
    return new Promise((resolve) => {
      this.waiters.push({ match, resolve });
      this.flush();
    });
  }

  /** The next JSON frame that satisfies `pred`. */
  async frame(pred = () => true) {
    const m = await this.next((x) => x.json && pred(x.json));
    return m?.json ?? null;
  }

  send(value) {
    this.ws.send(typeof value === 'string' ? value : JSON.stringify(value));
  }

  request(id, method, params = {}) {
    this.send({ type: 'req', id, method, params });
    return this.frame((f) => f.type === 'res' && f.id === id);
  }

  close() {
    this.ws.close();
    return this.closed;
  }
}

export function connectParams(token = '') {
  return {
    minProtocol: 3,
    maxProtocol: 4,
    client: { id: 'gateway-client', version: '1.0.0', platform: 'linux', mode: 'backend' },
    role: 'operator',
    scopes: ['operator.read', 'operator.write', 'operator.admin'],
    caps: [],
    commands: [],
    permissions: {},
    auth: { token },
    locale: 'zh-CN',
    userAgent: 'tidaro-desktop/1.0.0',
  };
}

/** Opens a client, takes the challenge, sends the connect request; answers {client, challenge, hello}. */
export async function handshake(url, token = '') {
  const client = new Client(url);
  await client.opened;
  const challenge = await client.next();
  client.send({ type: 'req', id: 'connect-1', method: 'connect', params: connectParams(token) });
  const hello = await client.next();
  return { client, challenge, hello };
}

export async function http(port, method, urlPath, body, headers = {}) {
  const res = await fetch(`http://127.0.0.1:${port}${urlPath}`, {
    method,
    headers: body === undefined ? headers : { 'content-type': 'application/json', ...headers },
    body: body === undefined ? undefined : typeof body === 'string' ? body : JSON.stringify(body),
  });
  const text = await res.text();
  let json = null;
  try {
    json = JSON.parse(text);
  } catch {
    /* not JSON */
  }
  return { status: res.status, text, json };
}

export const control = (port, patch) => http(port, 'POST', '/__control', patch);

/** Runs one command line of the stand-in; answers {code, signal, stdout, stderr, stdoutBytes}. */
export function runCli(args, env, { command = process.execPath, prefix = [ENTRY] } = {}) {
  return new Promise((resolve, reject) => {
    const proc = spawn(command, [...prefix, ...args], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    proc.stdout.on('data', (c) => out.push(c));
    proc.stderr.on('data', (c) => err.push(c));
    proc.on('error', reject);
    proc.on('close', (code, signal) => {
      const stdoutBytes = Buffer.concat(out);
      resolve({ code, signal, stdout: stdoutBytes.toString('utf8'), stderr: Buffer.concat(err).toString('utf8'), stdoutBytes });
    });
  });
}
