// The local cloud service (standins/cloud) for end-to-end tests: one process per start, on a free
// loopback port inside the test's namespace, with helpers for its /__control endpoints.
//
//   const cloud = await startCloud();                 // seeded with the demo data
//   const app = await startApp({ env: cloud.appEnv }); // TIDARO_API = cloud.url
//   await cloud.trust('100001', 'another-machine');   // the app's machine becomes a new device
//   await cloud.setVerificationCode('424242');
//   await cloud.failNext('/api/users/:userId/profile', { status: 401, method: 'GET' });
//   const entries = await cloud.log({ path: '/api/auth/login' });
//   await cloud.stop();
//
// stopClouds() (for after() hooks) stops every service this file started and nothing else.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { assertConfined } from './guard.mjs';
import { waitFor, withTimeout } from './wait.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const cloudServerScript = path.join(repoRoot, 'standins', 'cloud', 'server.mjs');

const LISTENING = /cloud: listening on (http:\/\/127\.0\.0\.1:(\d+))/;

const running = new Set();

// Calls a control or API endpoint of the service from the test (no Origin header, as the control
// surface requires). Answers the parsed JSON; a non-2xx status throws with the answer's text.
async function call(base, method, route, body, { token } = {}) {
  const init = { method, headers: {} };
  if (token) init.headers.authorization = `Bearer ${token}`;
  if (body !== undefined) {
    init.headers['content-type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  const res = await fetch(base + route, init);
  const text = await res.text();
  let value = null;
  try {
    value = text ? JSON.parse(text) : null;
  } catch {
    value = text;
  }
  if (!res.ok) {
    const err = new Error(`cloud ${method} ${route} → ${res.status}: ${text.slice(0, 300)}`);
    err.status = res.status;
    err.body = value;
    throw err;
  }
  return value;
}

function queryString(params) {
  const q = new URLSearchParams();
  for (const [k, v] of Object.entries(params)) if (v !== undefined && v !== null && v !== '') q.set(k, String(v));
  const s = q.toString();
  return s ? `?${s}` : '';
}

// Starts `node standins/cloud/server.mjs --port 0` (with --seed unless seed is false) and resolves
// once it has printed its address and answers /health. `port` listens on that port instead (a
// service started again where the app expects it); `dataDir` keeps the data there across starts.
export async function startCloud({ seed = true, quiet = true, port = 0, dataDir } = {}) {
  assertConfined();
  const args = [cloudServerScript, '--port', String(port)];
  if (dataDir) args.push('--data', dataDir);
  if (seed) args.push('--seed');
  if (quiet) args.push('--quiet');
  const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'pipe'], cwd: repoRoot });
  let output = '';
  child.stdout.setEncoding('utf8');
  child.stderr.setEncoding('utf8');
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));

  const cloud = {
    child,
    url: null,
    port: null,
    /** What to merge into startApp's env so that the app talks to this service. */
    get appEnv() {
      return { TIDARO_API: cloud.url };
    },
    output: () => output,
    running: () => child.exitCode === null && child.signalCode === null,
    /** Any endpoint, e.g. cloud.request('GET', '/api/users/100001/profile', undefined, {token}). */
    request: (method, route, body, options) => call(cloud.url, method, route, body, options),
    control: (method, name, body) => call(cloud.url, method, `/__control/${name}`, body),
    state: () => cloud.control('GET', 'state'),
    /** The ordered log of what the app sent; filters: since, via ("rest"|"ws"), path, type, user_id. */
    async log(filter = {}) {
      return (await cloud.control('GET', `log${queryString(filter)}`)).entries;
    },
    /** The sequence number of the latest log entry: pass it as `since` to see only what follows. */
    lastSeq: async () => (await cloud.control('GET', `log?since=${Number.MAX_SAFE_INTEGER}`)).last_seq,
    clearLog: () => cloud.control('DELETE', 'log'),
    /** Opens a session for a user as the test's own client → {token, session_id}. */
    openSession: (userId, device = {}) => cloud.control('POST', 'sessions', { user_id: userId, ...device }),
    /** The next `times` answers of the route (an exact path or a template) are `status`. */
    failNext: (routePath, { status = 401, method = '*', body, empty, raw, times = 1 } = {}) =>
      cloud.control('POST', 'fail', { path: routePath, method, status, body, empty, raw, times }),
    pendingFaults: async () => (await cloud.control('GET', 'fail')).faults,
    clearFaults: () => cloud.control('DELETE', 'fail'),
    /** The code every later send issues (4 to 8 digits). */
    setVerificationCode: (code) => cloud.control('POST', 'verification-code', { code }),
    verificationCodes: () => cloud.control('GET', 'verification-codes'),
    /** Marks a machine as known for the user (a sign-in from any other machine then needs a code). */
    trust: (userId, machineHash) => cloud.control('POST', 'trust', { user_id: userId, machine_hash: machineHash }),
    policy: (switches) => cloud.control('POST', 'policy', switches),
    stop: () => stopCloud(cloud, exited),
  };
  running.add(cloud);

  try {
    const match = await waitFor(
      () => {
        if (!cloud.running()) throw new Error(`cloud service exited:\n${output}`);
        return LISTENING.exec(output);
      },
      { timeout: 15000, message: 'cloud service listening' },
    );
    cloud.url = match[1];
    cloud.port = Number(match[2]);
    await waitFor(async () => (await call(cloud.url, 'GET', '/health')) !== null, {
      timeout: 10000,
      message: 'cloud service /health',
    });
  } catch (e) {
    await cloud.stop();
    throw e;
  }
  return cloud;
}

async function stopCloud(cloud, exited) {
  if (!running.has(cloud)) return;
  running.delete(cloud);
  if (cloud.running()) {
    cloud.child.kill('SIGTERM');
    await withTimeout(exited, 10000, 'cloud service end').catch(() => {
      if (cloud.running()) cloud.child.kill('SIGKILL');
    });
  }
}

// Stops every cloud service this process started (for after() hooks).
export async function stopClouds() {
  for (const cloud of [...running]) await cloud.stop();
}
