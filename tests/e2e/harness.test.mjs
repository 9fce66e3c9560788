// The harness's own safety: the confinement guard and the process helpers it relies on.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readlinkSync } from 'node:fs';
import { after, test } from 'node:test';

after(stopClouds);

import {
  confinementProblem,
  findGateway,
  freePort,
  isStandinGatewayCmdline,
  listenersOf,
  processAlive,
  sessionOf,
  signalGateway,
  startCloud,
  startForeignListener,
  stopClouds,
  stripAnsi,
  waitFor,
} from './harness/index.mjs';

test('the guard accepts the namespace the launcher made', () => {
  assert.equal(confinementProblem(), null);
});

test('the guard refuses when the launcher markers are missing', () => {
  const env = { ...process.env };
  delete env.TIDARO_NS_OUTER_PIDNS;
  assert.match(confinementProblem(env), /namespace markers missing/);
});

test('the guard refuses when the pid namespace is the outer one', () => {
  const own = readlinkSync('/proc/self/ns/pid');
  assert.match(confinementProblem({ ...process.env, TIDARO_NS_OUTER_PIDNS: own }), /pid namespace is the outer one/);
});

test('the guard refuses when the network namespace is the outer one', () => {
  const own = readlinkSync('/proc/self/ns/net');
  assert.match(
    confinementProblem({ ...process.env, TIDARO_NS_OUTER_NETNS: own }),
    /network namespace is the outer one/,
  );
});

test('the guard refuses a pid namespace the launcher did not create', () => {
  assert.match(
    confinementProblem({ ...process.env, TIDARO_NS_INNER_PIDNS: 'pid:[1]' }),
    /not the one the launcher created/,
  );
});

test('processAlive: true while running, false once the process has ended', async () => {
  const child = spawn('sleep', ['1000'], { stdio: 'ignore' });
  await new Promise((resolve) => child.once('spawn', resolve));
  assert.equal(processAlive(child.pid), true);
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await exited;
  await waitFor(() => !processAlive(child.pid), { message: 'child gone' });
  assert.equal(processAlive(child.pid), false);
});

test('processAlive rejects values that are no pid', () => {
  for (const v of [0, -1, 1.5, NaN, null, undefined, '1']) assert.equal(processAlive(v), false, String(v));
});

test('stripAnsi removes colour sequences only', () => {
  assert.equal(stripAnsi('\x1b[2m2026-05-01T09:30:00.125+08:00\x1b[0m \x1b[32m INFO\x1b[0m a[b]'), '2026-05-01T09:30:00.125+08:00  INFO a[b]');
});

test('startCloud: a seeded service on a free port, its control helpers, and stop', { timeout: 60000 }, async () => {
  const cloud = await startCloud();
  assert.match(cloud.url, /^http:\/\/127\.0\.0\.1:\d+$/);
  assert.deepEqual(cloud.appEnv, { TIDARO_API: cloud.url });
  assert.equal((await cloud.state()).demo.user_id, '100001');

  await cloud.setVerificationCode('765432');
  assert.equal((await cloud.verificationCodes()).code, '765432');

  // A forced 401 answers the next call of the route once, then the route is itself again.
  const since = await cloud.lastSeq();
  await cloud.failNext('/api/tidaro/version', { method: 'GET', status: 401 });
  await assert.rejects(cloud.request('GET', '/api/tidaro/version'), (e) => e.status === 401);
  assert.deepEqual(await cloud.pendingFaults(), []);
  assert.ok(await cloud.request('GET', '/api/tidaro/version'));
  const seen = await cloud.log({ since, path: '/api/tidaro/version' });
  assert.deepEqual(seen.map((e) => e.status), [401, 200]);

  const pid = cloud.child.pid;
  await cloud.stop();
  await waitFor(() => !processAlive(pid), { message: 'cloud service ended' });
  assert.equal(cloud.running(), false);
});

test('isStandinGatewayCmdline: the stand-in script followed by "gateway" only', () => {
  assert.equal(isStandinGatewayCmdline(['/rt/node/bin/node', '/rt/openclaw/openclaw.mjs', 'gateway', 'run', '--allow-unconfigured']), true);
  assert.equal(isStandinGatewayCmdline(['node', 'openclaw.mjs', 'agents', 'list']), false);
  assert.equal(isStandinGatewayCmdline(['node', '-e', 'openclaw.mjs gateway']), false);
  assert.equal(isStandinGatewayCmdline(['node', '/x/not-openclaw.mjs', 'gateway']), false);
  assert.equal(isStandinGatewayCmdline(null), false);
});

test('sessionOf: a setsid child leads its own session; a gone pid has none', async () => {
  const child = spawn('setsid', ['sleep', '1000'], { stdio: 'ignore' });
  await new Promise((resolve) => child.once('spawn', resolve));
  await waitFor(() => sessionOf(child.pid) === child.pid, { message: 'setsid took effect' });
  assert.notEqual(sessionOf(process.pid), child.pid);
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await exited;
  assert.equal(sessionOf(child.pid), null);
});

test('listenersOf finds a listener; findGateway and signalGateway leave a foreign one alone', { timeout: 30000 }, async () => {
  const port = await freePort();
  const other = await startForeignListener({ port });
  try {
    assert.ok(listenersOf(port).includes(other.pid));
    assert.equal(findGateway(port), null, 'a plain server is not the stand-in gateway');
    await assert.rejects(signalGateway(other.pid), /is not a stand-in gateway/);
    assert.equal(other.running(), true, 'the refused signal was never sent');
  } finally {
    await other.stop();
  }
  assert.deepEqual(listenersOf(port), []);
});
