// Shared helpers of the cloud stand-in's tests: a fresh seeded service on a
// free loopback port, a small REST client and a socket client.

import WebSocket from 'ws';
import { startCloud } from './server.mjs';
import { DEMO } from './seed.mjs';

export const ORIGIN = 'tidaro://localhost';
export { DEMO };

/** Resolves with the first truthy value of `check()`, polled until `timeoutMs`. */
export async function waitFor(check, { timeoutMs = 10_000, what = 'a condition' } = {}) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

/** A seeded service on a free port (options go to startCloud: dataDir, reset, saveDelayMs …). */
export async function start({ seed = true, ...options } = {}) {
  const cloud = await startCloud({ port: 0, seed, ...options });
  const call = async (method, path, { token, body, headers = {}, raw } = {}) => {
    const h = { ...headers };
    let payload;
    if (raw !== undefined) payload = raw;
    else if (body !== undefined) {
      h['Content-Type'] = 'application/json';
      payload = JSON.stringify(body);
    }
    if (token) h.Authorization = `Bearer ${token}`;
    const res = await fetch(cloud.url + path, { method, headers: h, body: payload });
    const text = await res.text();
    let json;
    try {
      json = text ? JSON.parse(text) : undefined;
    } catch {
      json = undefined;
    }
    return { status: res.status, json, text, headers: res.headers };
  };
  const control = (method, path, body) => call(method, `/__control/${path}`, { body });
  /** Signs in with a password; the machine hash defaults to one fixed test machine. */
  const login = async (account = DEMO.user.username, password = DEMO.user.password, extra = {}) => {
    const r = await call('POST', '/api/auth/login', {
      body: { login_type: 'id', account, password, machine_hash: 'test-machine-1', device_name: '测试机', device_os: 'Linux', ...extra },
    });
    if (r.status !== 200 || !r.json.token) throw new Error(`login failed: ${r.status} ${r.text}`);
    return r.json;
  };
  /** Tokens of the seeded people, each signed in from a machine of its own: demo, lin, jie, yu, wang. */
  const loginSeedPeople = async () => {
    const people = { demo: DEMO.user, lin: DEMO.friend, jie: DEMO.member, yu: DEMO.designer, wang: DEMO.observer };
    const tokens = {};
    for (const [key, u] of Object.entries(people)) tokens[key] = (await login(u.username, u.password, { machine_hash: `${key}-machine` })).token;
    return tokens;
  };
  return { cloud, call, control, login, loginSeedPeople, demo: cloud.store.demo, close: () => cloud.close() };
}

/** A socket client that keeps every frame it receives. */
export async function openSocket(cloud, { origin = ORIGIN, headers = {} } = {}) {
  const ws = new WebSocket(`ws://127.0.0.1:${cloud.port}/ws`, { headers: { ...headers, ...(origin ? { Origin: origin } : {}) } });
  const frames = [];
  const waiters = [];
  let closed = null;
  ws.on('message', (data) => {
    const f = JSON.parse(data.toString());
    frames.push(f);
    for (const w of [...waiters]) {
      if (w.pred(f)) {
        waiters.splice(waiters.indexOf(w), 1);
        w.resolve(f);
      }
    }
  });
  const closedP = new Promise((resolve) => ws.on('close', (code) => { closed = code; resolve(code); }));
  await new Promise((resolve, reject) => {
    ws.once('open', resolve);
    ws.once('error', reject);
  });
  return {
    ws,
    frames,
    send: (f) => ws.send(JSON.stringify(f)),
    /** Resolves with the first frame (already received or coming) that matches. */
    next(pred) {
      const seen = frames.find(pred);
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve) => waiters.push({ pred, resolve }));
    },
    closed: () => closedP,
    get closeCode() { return closed; },
    close: () => { ws.close(); return closedP; },
  };
}

/** Registers a socket for a user the way the app does (user id and machine hash). */
export async function registeredSocket(cloud, userId, machineHash = 'test-machine-1') {
  const s = await openSocket(cloud);
  s.send({ type: 'register', user_id: userId, machine_hash: machineHash });
  await s.next((f) => f.type === 'ack' && f.ack === 'register');
  return s;
}
