import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { Client, connectParams, control, handshake, http, makeHome, startGateway } from '../testing/harness.mjs';

const T = { timeout: 60000 };

describe('handshake', () => {
  let h;
  let gw;
  const controlFile = () => path.join(h.base, 'control.json');

  before(async () => {
    h = makeHome({ gateway: { auth: { mode: 'token', token: 'tok-123' } } });
    h.env.OPENCLAW_STANDIN_CONTROL = path.join(h.base, 'control.json');
    gw = await startGateway(h.env);
  });
  after(async () => {
    await gw?.stop();
    h?.cleanup();
  });

  const reset = async () => {
    await http(gw.port, 'DELETE', '/__control');
    fs.rmSync(controlFile(), { force: true });
  };

  test('challenge first, then hello-ok answering the connect request', T, async () => {
    await reset();
    const { client, challenge, hello } = await handshake(gw.url, 'tok-123');
    assert.equal(challenge.json.type, 'event');
    assert.equal(challenge.json.event, 'connect.challenge');
    assert.equal(typeof challenge.json.payload.nonce, 'string');
    assert.equal(hello.json.type, 'res');
    assert.equal(hello.json.id, 'connect-1');
    assert.equal(hello.json.ok, true);
    assert.equal(hello.json.payload.type, 'hello-ok');
    assert.equal(hello.json.payload.protocol, 3);
    const health = await client.request('h1', 'health');
    assert.equal(health.ok, true);
    await client.close();
  });

  test('a wrong or empty token is refused without retry and the socket closed', T, async () => {
    await reset();
    for (const token of ['wrong', '']) {
      const { client, hello } = await handshake(gw.url, token);
      assert.equal(hello.json.ok, false);
      assert.equal(hello.json.error.retryable, false);
      assert.match(hello.json.error.message, /token/);
      const closed = await client.closed;
      assert.equal(closed.code, 1008);
    }
  });

  test('retryable errors three times (through the control endpoint), then ok', T, async () => {
    await reset();
    await control(gw.port, { handshake: { retryable: 3, retryAfterMs: 250 } });
    for (let i = 0; i < 3; i++) {
      const { client, hello } = await handshake(gw.url, 'tok-123');
      assert.equal(hello.json.ok, false);
      assert.equal(hello.json.error.retryable, true);
      assert.equal(hello.json.error.retryAfterMs, 250);
      await client.close();
    }
    const { client, hello } = await handshake(gw.url, 'tok-123');
    assert.equal(hello.json.ok, true);
    await client.close();
  });

  test('retryable errors through the control file; retryAfterMs verbatim or left out', T, async () => {
    await reset();
    fs.writeFileSync(controlFile(), JSON.stringify({ handshake: { retryable: 1, retryAfterMs: 1500.5 } }));
    let r = await handshake(gw.url, 'tok-123');
    assert.equal(r.hello.json.error.retryAfterMs, 1500.5);
    await r.client.close();
    r = await handshake(gw.url, 'tok-123');
    assert.equal(r.hello.json.ok, true);
    await r.client.close();

    fs.writeFileSync(controlFile(), JSON.stringify({ handshake: { retryable: 1, retryAfterMs: 'none' } }));
    r = await handshake(gw.url, 'tok-123');
    assert.equal(r.hello.json.error.retryable, true);
    assert.equal('retryAfterMs' in r.hello.json.error, false);
    await r.client.close();
  });

  test('a non-retryable hello error carries the configured message', T, async () => {
    await reset();
    await control(gw.port, { handshake: { hello: 'error', helloError: 'pairing required' } });
    const { client, hello } = await handshake(gw.url, 'tok-123');
    assert.deepEqual([hello.json.ok, hello.json.error.message, hello.json.error.retryable], [false, 'pairing required', false]);
    await client.closed;
  });

  test('silence: the socket opens but no challenge ever comes', T, async () => {
    await reset();
    await control(gw.port, { handshake: { beforeChallenge: 'silence' } });
    const client = new Client(gw.url);
    await client.opened;
    const state = await http(gw.port, 'GET', '/__state');
    assert.ok(state.json.connections.some((c) => c.phase === 'silent'));
    // Closing from the control side proves that nothing was queued before the close frame.
    await http(gw.port, 'POST', '/__close', { code: 4000 });
    assert.equal(await client.next(), null);
    assert.equal((await client.closed).code, 4000);
  });

  test('early close before the challenge: a close frame, or a dropped connection', T, async () => {
    await reset();
    await control(gw.port, { handshake: { beforeChallenge: 'close' } });
    let client = new Client(gw.url);
    await client.opened;
    assert.equal(await client.next(), null);
    assert.equal((await client.closed).code, 1000);

    await control(gw.port, { handshake: { beforeChallenge: 'drop' } });
    client = new Client(gw.url);
    await client.opened;
    assert.equal(await client.next(), null);
    assert.equal((await client.closed).code, 1006);
  });

  test('hello as a binary message, as text that is not JSON, or not at all before a close', T, async () => {
    await reset();
    await control(gw.port, { handshake: { hello: 'binary' } });
    let r = await handshake(gw.url, 'tok-123');
    assert.ok(r.hello.binary);
    assert.equal(JSON.parse(r.hello.binary.toString()).ok, true);
    await r.client.close();

    await control(gw.port, { handshake: { hello: 'nonjson' } });
    r = await handshake(gw.url, 'tok-123');
    assert.equal(r.hello.json, null);
    assert.equal(typeof r.hello.text, 'string');
    await r.client.close();

    await control(gw.port, { handshake: { hello: 'close' } });
    r = await handshake(gw.url, 'tok-123');
    assert.equal(r.hello, null);
  });

  test('an event before the hello, then the hello-ok', T, async () => {
    await reset();
    await control(gw.port, { handshake: { hello: 'event-first' } });
    const { client, hello } = await handshake(gw.url, 'tok-123');
    assert.equal(hello.json.type, 'event');
    const res = await client.next();
    assert.equal(res.json.type, 'res');
    assert.equal(res.json.ok, true);
    await client.close();
  });

  test('a first frame that is not a connect request is refused', T, async () => {
    await reset();
    const client = new Client(gw.url);
    await client.opened;
    await client.next();
    client.send({ type: 'req', id: 'x', method: 'health', params: {} });
    const res = await client.next();
    assert.equal(res.json.ok, false);
    assert.equal((await client.closed).code, 1008);
  });

  test('a protocol range without 3 or 4 is refused', T, async () => {
    await reset();
    const client = new Client(gw.url);
    await client.opened;
    await client.next();
    client.send({ type: 'req', id: 'c', method: 'connect', params: { ...connectParams('tok-123'), minProtocol: 5, maxProtocol: 6 } });
    const res = await client.next();
    assert.equal(res.json.ok, false);
    assert.match(res.json.error.message, /protocol/);
  });

  test('an upgrade refused with an HTTP status', T, async () => {
    await reset();
    await control(gw.port, { handshake: { rejectUpgrade: 503 } });
    const client = new Client(gw.url);
    await assert.rejects(client.opened, /503/);
  });
});

describe('shutdown', () => {
  test('SIGTERM sends a close frame to every client and exits 0', T, async () => {
    const h = makeHome({});
    const gw = await startGateway(h.env);
    try {
      const { client, hello } = await handshake(gw.url);
      assert.equal(hello.json.ok, true);
      gw.proc.kill('SIGTERM');
      assert.equal((await client.closed).code, 1001);
      assert.deepEqual(await gw.exited, { code: 0, signal: null });
    } finally {
      await gw.stop();
      h.cleanup();
    }
  });

  test('without a configuration and without --allow-unconfigured the gateway refuses to start', T, async () => {
    const h = makeHome();
    try {
      const { spawnSync } = await import('node:child_process');
      const { ENTRY } = await import('../testing/harness.mjs');
      const r = spawnSync(process.execPath, [ENTRY, 'gateway', 'run', '--port', '0'], { env: h.env, encoding: 'utf8' });
      assert.equal(r.status, 1);
      assert.match(r.stderr, /--allow-unconfigured/);
    } finally {
      h.cleanup();
    }
  });
});
