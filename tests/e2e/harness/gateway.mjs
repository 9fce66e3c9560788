// The gateway the app under test starts (the stand-in of standins/openclaw, run from the runtime
// directory beside the binary) as the tests see it: who listens on 127.0.0.1:18789, whether that is
// the stand-in, its control endpoints, and the app's own view of the connection.
//
//   const gw = await waitForGateway();             // {pid, cmdline, exe, session}; the stand-in listens
//   await waitForConnectionState(app, 'Authenticated');
//   const sends = await gatewayControl.received({ method: 'chat.send' });
//   await gatewayControl.control({ chat: { reply: '好的' } });
//   await signalGateway(gw.pid, 'SIGTERM');       // only after /proc/<pid>/cmdline confirms it
//   await stopGateways();                          // every stand-in gateway an app started here
//
// A test may signal a gateway only because the app under test started it inside the test's own
// namespace: every signal here is preceded by a check of /proc/<pid>/cmdline (the stand-in's
// script followed by "gateway") and of /proc/<pid>/exe (the runtime's node).
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, readlinkSync } from 'node:fs';
import path from 'node:path';

import { invoke } from './bridge.mjs';
import { assertConfined } from './guard.mjs';
import { buildDir } from './paths.mjs';
import { allPids, cmdlineOf, exeOf, processAlive } from './proc.mjs';
import { waitFor, withTimeout } from './wait.mjs';

export const GATEWAY_PORT = 18789;
export const GATEWAY_HOST = '127.0.0.1';
export const GATEWAY_URL = `http://${GATEWAY_HOST}:${GATEWAY_PORT}`;

/** The runtime directory the build assembles beside the binary. */
export const runtimeDir = () => path.join(buildDir(), 'runtime');
/** The node program of the runtime directory (a hard link or copy, never a symbolic link). */
export const runtimeNode = () => path.join(runtimeDir(), 'node', 'bin', 'node');
/** The stand-in's entry script in the runtime directory. */
export const runtimeScript = () => path.join(runtimeDir(), 'openclaw', 'openclaw.mjs');

/** The gateway's output file in an app's home. */
export const gatewayLogPath = (home) => path.join(home, '.tidaro', 'logs', 'gateway.log');

export function readGatewayLog(home) {
  try {
    return readFileSync(gatewayLogPath(home), 'utf8');
  } catch {
    return '';
  }
}

// ---- who listens ----

// Inodes of the sockets listening on 127.0.0.1:port or any address:port (/proc/net/tcp, state 0A).
function listeningInodes(port) {
  const hexPort = port.toString(16).toUpperCase().padStart(4, '0');
  const inodes = new Set();
  for (const file of ['/proc/net/tcp', '/proc/net/tcp6']) {
    let text;
    try {
      text = readFileSync(file, 'utf8');
    } catch {
      continue;
    }
    for (const line of text.split('\n').slice(1)) {
      const f = line.trim().split(/\s+/);
      if (f.length < 10) continue;
      const [, localPort] = f[1].split(':');
      if (localPort === hexPort && f[3] === '0A') inodes.add(f[9]);
    }
  }
  return inodes;
}

/** Pids of the processes holding a socket that listens on the port (via /proc/<pid>/fd). */
export function listenersOf(port = GATEWAY_PORT) {
  const inodes = listeningInodes(port);
  if (inodes.size === 0) return [];
  const pids = [];
  for (const pid of allPids()) {
    let fds;
    try {
      fds = readdirSync(`/proc/${pid}/fd`);
    } catch {
      continue;
    }
    for (const fd of fds) {
      let target;
      try {
        target = readlinkSync(`/proc/${pid}/fd/${fd}`);
      } catch {
        continue;
      }
      const m = /^socket:\[(\d+)\]$/.exec(target);
      if (m && inodes.has(m[1])) {
        pids.push(pid);
        break;
      }
    }
  }
  return pids;
}

/** True when something listens on the port. */
export const portListening = (port = GATEWAY_PORT) => listeningInodes(port).size > 0;

/** Session id of a process (field 6 of /proc/<pid>/stat), or null when it is gone. */
export function sessionOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[3]);
  } catch {
    return null;
  }
}

/**
 * True when the command line is the stand-in gateway: an argument whose base name is
 * "openclaw.mjs" followed by "gateway".
 */
export function isStandinGatewayCmdline(args) {
  if (!Array.isArray(args)) return false;
  return args.some((a, i) => path.basename(a) === 'openclaw.mjs' && args[i + 1] === 'gateway');
}

/** A stand-in gateway started from the runtime directory (command line and executable both). */
export function isAppGateway(pid) {
  return processAlive(pid) && isStandinGatewayCmdline(cmdlineOf(pid)) && exeOf(pid) === runtimeNode();
}

function describe(pid) {
  return { pid, cmdline: cmdlineOf(pid), exe: exeOf(pid), session: sessionOf(pid) };
}

/** The stand-in gateway listening on the port ({pid, cmdline, exe, session}), or null. */
export function findGateway(port = GATEWAY_PORT) {
  for (const pid of listenersOf(port)) if (isStandinGatewayCmdline(cmdlineOf(pid))) return describe(pid);
  return null;
}

/** Every live stand-in gateway process an app started here, listening or not. */
export function appGateways() {
  return allPids().filter(isAppGateway).map(describe);
}

// ---- its control endpoints ----

async function call(method, route, body) {
  const init = { method, headers: {} };
  if (body !== undefined) {
    init.headers['content-type'] = 'application/json';
    init.body = typeof body === 'string' ? body : JSON.stringify(body);
  }
  const res = await fetch(GATEWAY_URL + route, init);
  const text = await res.text();
  if (!res.ok) throw new Error(`gateway ${method} ${route} → ${res.status}: ${text.slice(0, 300)}`);
  return text ? JSON.parse(text) : null;
}

/** The stand-in's HTTP control surface on the gateway port (see standins/README.md). */
export const gatewayControl = {
  /** Frames received, in order; `since` is an absolute count (`receivedTotal` of state()). */
  received({ method, since, detail } = {}) {
    const q = new URLSearchParams();
    if (method) q.set('method', method);
    if (since) q.set('since', String(since));
    if (detail) q.set('detail', '1');
    const s = q.toString();
    return call('GET', `/__received${s ? `?${s}` : ''}`);
  },
  /** The count to pass as `since` to see only frames received after now. */
  mark: async () => (await call('GET', '/__state')).receivedTotal,
  state: () => call('GET', '/__state'),
  /** Deep-merges the body into the run-time overrides. */
  control: (body) => call('POST', '/__control', body),
  clearControl: () => call('DELETE', '/__control'),
  /** An event frame to every authenticated client (`all`: every client). */
  event: (body, { all = false } = {}) => call('POST', `/__event${all ? '?to=all' : ''}`, body),
  close: (body = {}) => call('POST', '/__close', body),
};

/** Waits until the stand-in gateway listens on the port and answers its state. → findGateway() */
export async function waitForGateway({ timeout = 60000, not } = {}) {
  return waitFor(
    async () => {
      const gw = findGateway();
      if (!gw || (not !== undefined && gw.pid === not)) return null;
      const state = await gatewayControl.state();
      return state.pid === gw.pid ? gw : null;
    },
    { timeout, message: `the stand-in gateway listening on ${GATEWAY_PORT}${not ? ` (other than pid ${not})` : ''}` },
  );
}

// ---- the app's view ----

/** The native connection state ("Disconnected", "Connecting", "Authenticated", "Error", ...). */
export async function connectionState(app) {
  const r = await invoke(app.driver, 'get_connection_state');
  if (!r.ok) throw new Error(`get_connection_state: ${r.error}`);
  return r.value;
}

/** Waits until get_connection_state answers `state`. */
export async function waitForConnectionState(app, state = 'Authenticated', { timeout = 90000 } = {}) {
  let last;
  await waitFor(
    async () => {
      last = await connectionState(app);
      return last === state;
    },
    { timeout, message: `connection state ${state} (last: ${last})` },
  );
}

// ---- signals ----

/**
 * Sends a signal to a stand-in gateway an app started, after confirming through /proc that the pid
 * is one; resolves once the process is gone (unless `wait` is false). Refuses anything else.
 */
export async function signalGateway(pid, signal = 'SIGTERM', { wait = true, timeout = 15000 } = {}) {
  assertConfined();
  if (!isAppGateway(pid)) throw new Error(`pid ${pid} is not a stand-in gateway started from ${runtimeDir()}`);
  process.kill(pid, signal);
  if (wait) await waitFor(() => !processAlive(pid), { timeout, message: `gateway pid ${pid} ended` });
}

/** Ends every stand-in gateway an app started here and waits for the port to be free. */
export async function stopGateways() {
  assertConfined();
  for (const { pid } of appGateways()) {
    try {
      await signalGateway(pid, 'SIGTERM');
    } catch {
      if (isAppGateway(pid)) process.kill(pid, 'SIGKILL');
    }
  }
  await waitFor(() => listenersOf().every((p) => !isAppGateway(p)), { message: 'no stand-in gateway listening' });
}

// ---- a foreign program on the port ----

/**
 * Starts a plain Node HTTP server on 127.0.0.1:<port> (a program that is not the app's gateway) as
 * a child of the test. → {pid, url, exited: Promise<{code, signal}>, running(), stop()}
 */
export async function startForeignListener({ port = GATEWAY_PORT } = {}) {
  assertConfined();
  const source = `
    const http = require('node:http');
    http.createServer((req, res) => res.end('foreign')).listen(${port}, '127.0.0.1', () => console.log('listening'));
  `;
  const child = spawn(process.execPath, ['-e', source], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const running = () => child.exitCode === null && child.signalCode === null;
  const foreign = {
    pid: child.pid,
    url: `http://${GATEWAY_HOST}:${port}/`,
    exited,
    running,
    output: () => output,
    async stop() {
      if (!running()) return;
      child.kill('SIGTERM');
      await withTimeout(exited, 10000, 'foreign listener end').catch(() => running() && child.kill('SIGKILL'));
    },
  };
  await waitFor(
    () => {
      if (!running()) throw new Error(`foreign listener exited: ${output}`);
      return output.includes('listening') && listenersOf(port).includes(child.pid);
    },
    { message: `foreign listener on ${port}` },
  );
  return foreign;
}
