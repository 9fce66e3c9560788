import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import net from 'node:net';
import { fileURLToPath } from 'node:url';
import { after, afterEach, before, describe, test } from 'node:test';
import { LONG_BODY } from '../lib/outcomes.mjs';
import { startProvider } from '../server.mjs';

const T = { timeout: 60000 };
const ENTRY = fileURLToPath(new URL('../server.mjs', import.meta.url));

describe('stand-in provider', () => {
  let p;
  const call = async (method, path, { key, style = 'bearer', version = '2023-06-01', body, signal } = {}) => {
    const headers = {};
    if (key !== undefined && style === 'bearer') headers.Authorization = `Bearer ${key}`;
    if (key !== undefined && style === 'x-api-key') {
      headers['x-api-key'] = key;
      if (version) headers['anthropic-version'] = version;
    }
    if (body !== undefined) headers['Content-Type'] = 'application/json';
    const res = await fetch(p.url + path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body), signal });
    const text = await res.text();
    let json = null;
    try {
      json = JSON.parse(text);
    } catch {
      /* not JSON */
    }
    return { status: res.status, text, json, type: res.headers.get('content-type') };
  };
  const control = (method, body) => call(method, '/__control', { body });
  const received = async (query = '') => (await call('GET', `/__requests${query}`)).json;
  const waitFor = async (cond) => {
    for (;;) {
      const v = await cond();
      if (v) return v;
      await new Promise((r) => setTimeout(r, 20));
    }
  };

  before(async () => {
    p = await startProvider({ port: 0 });
  });
  afterEach(async () => {
    await control('DELETE');
    await call('DELETE', '/__requests');
  });
  after(() => p.close());

  test('the model list in the bearer style and in the x-api-key style, under any base path', T, async () => {
    for (const path of ['/v1/models', '/compatible-mode/v1/models', '/api/paas/v4/models', '/models']) {
      const r = await call('GET', path, { key: 'sk-1' });
      assert.equal(r.status, 200, path);
      assert.equal(r.json.object, 'list');
      assert.deepEqual(r.json.data.map((m) => m.id), ['standin-chat', 'standin-reasoner']);
    }
    const a = await call('GET', '/models', { key: 'ak-1', style: 'x-api-key' });
    assert.equal(a.status, 200);
    assert.equal(a.json.data[0].type, 'model');
    assert.equal(a.json.has_more, false);
    await control('POST', { modelIds: ['m1'] });
    assert.deepEqual((await call('GET', '/v1/models', { key: 'k' })).json.data.map((m) => m.id), ['m1']);
  });

  test('built-in refusals: no key, an empty key, the x-api-key style without its version', T, async () => {
    assert.equal((await call('GET', '/v1/models')).status, 401);
    assert.equal((await call('GET', '/v1/models', { key: '' })).status, 401);
    assert.equal((await call('GET', '/v1/models', { key: '', style: 'x-api-key' })).status, 401);
    const noVersion = await call('GET', '/models', { key: 'ak', style: 'x-api-key', version: null });
    assert.equal(noVersion.status, 400);
    assert.match(noVersion.text, /anthropic-version/);
  });

  test('the video probe answers a task for POST …/v2/video_generation', T, async () => {
    const r = await call('POST', '/v2/video_generation', { key: 'vk', body: { model: 'Hailuo-03' } });
    assert.equal(r.status, 200);
    assert.equal(r.json.base_resp.status_code, 0);
    assert.equal(r.json.model, 'Hailuo-03');
    assert.equal((await call('POST', '/v1/v2/video_generation', { key: 'vk', body: {} })).status, 200);
    assert.equal((await call('GET', '/v2/video_generation', { key: 'vk' })).status, 405);
    assert.equal((await call('POST', '/v1/models', { key: 'vk' })).status, 405);
    assert.equal((await call('GET', '/v1/chat/completions', { key: 'vk' })).status, 404);
  });

  test('answers chosen per key, per endpoint and by a key spelled sk-standin-<outcome>', T, async () => {
    await control('POST', { keys: { 'bad-key': '401', 'no-rights': '403', 'broken-video': '400-other' }, video: '400-2013' });
    const rows = [
      ['GET', '/v1/models', 'bad-key', 401],
      ['GET', '/v1/models', 'no-rights', 403],
      ['GET', '/v1/models', 'plain', 200],
      ['POST', '/v2/video_generation', 'plain', 400, /2013/],
      ['POST', '/v2/video_generation', 'broken-video', 400, /1026/],
      ['GET', '/v1/models', 'sk-standin-500', 500],
      ['GET', '/v1/models', 'sk-standin-204', 204, /^$/],
      ['POST', '/v2/video_generation', 'sk-standin-400-invalid-params', 400, /invalid params/],
      ['POST', '/v2/video_generation', 'sk-standin-400-empty', 400, /^$/],
    ];
    for (const [method, path, key, status, body] of rows) {
      const r = await call(method, path, { key, body: method === 'POST' ? { model: 'v' } : undefined });
      assert.equal(r.status, status, `${key} ${path}`);
      if (body) assert.match(r.text, body, key);
    }
    // A forced endpoint answer also applies where the built-in check would have refused.
    await control('POST', { models: '500', keys: { 'bad-key': null } });
    assert.equal((await call('GET', '/v1/models')).status, 500);
    assert.equal((await call('GET', '/v1/models', { key: 'bad-key' })).status, 500);
    await control('POST', { models: null });
    assert.equal((await call('GET', '/v1/models', { key: 'bad-key' })).status, 200);
  });

  test('the long body arrives whole, as UTF-8 text', T, async () => {
    await control('POST', { models: { status: 404, long: true }, video: 'long' });
    const m = await call('GET', '/v1/models', { key: 'k' });
    assert.deepEqual([m.status, m.text], [404, LONG_BODY]);
    assert.match(m.type, /charset=utf-8/);
    const v = await call('POST', '/v2/video_generation', { key: 'k', body: { model: 'x' } });
    assert.deepEqual([v.status, v.text], [500, LONG_BODY]);
  });

  test('a hanging answer is held until the client gives up; a dropped one closes the connection', T, async () => {
    await control('POST', { keys: { slowpoke: 'hang', rude: 'drop' } });
    const abort = new AbortController();
    const pending = call('GET', '/v1/models', { key: 'slowpoke', signal: abort.signal });
    await waitFor(async () => (await control('GET')).json.pending === 1);
    abort.abort();
    await assert.rejects(pending, { name: 'AbortError' });
    await waitFor(async () => (await control('GET')).json.pending === 0);
    await assert.rejects(call('GET', '/v1/models', { key: 'rude' }), /fetch failed/);
    assert.deepEqual((await received()).map((r) => r.outcome), ['hang', 'drop']);
  });

  test('a delayed answer comes after its delay', T, async () => {
    await control('POST', { models: { outcome: '403', delayMs: 150 } });
    const t0 = Date.now();
    const r = await call('GET', '/v1/models', { key: 'k' });
    assert.equal(r.status, 403);
    assert.ok(Date.now() - t0 >= 140);
  });

  test('every request is recorded with its method, path, headers and body', T, async () => {
    await call('GET', '/v1/models', { key: 'ak-9', style: 'x-api-key' });
    await call('POST', '/v2/video_generation', { key: 'vk-9', body: { model: 'Hailuo-03' } });
    const all = await received();
    assert.equal(all.length, 2);
    assert.equal(all[0].headers['x-api-key'], 'ak-9');
    assert.equal(all[0].headers['anthropic-version'], '2023-06-01');
    assert.equal(all[0].headers.authorization, undefined);
    assert.deepEqual([all[1].method, all[1].path, all[1].endpoint], ['POST', '/v2/video_generation', 'video']);
    assert.equal(all[1].headers.authorization, 'Bearer vk-9');
    assert.deepEqual(all[1].json, { model: 'Hailuo-03' });
    assert.deepEqual((await received('?endpoint=video')).map((r) => r.seq), [all[1].seq]);
    assert.deepEqual((await received(`?since=${all[1].seq}`)).length, 1);
    await call('DELETE', '/__requests');
    assert.deepEqual(await received(), []);
  });

  test('control refuses unknown outcomes and settings, and keeps what it had', T, async () => {
    await control('POST', { video: '401' });
    for (const body of [{ video: 'nope' }, { keys: { k: { status: 42 } } }, { colour: 'red' }, { modelIds: 'x' }]) {
      const r = await control('POST', body);
      assert.equal(r.status, 400, JSON.stringify(body));
    }
    assert.equal((await control('GET')).json.video, '401');
    const put = await control('PUT', { models: '403' });
    assert.deepEqual([put.json.models, put.json.video], ['403', null]);
  });

  test('the refused port refuses connections', T, async () => {
    const { port } = (await call('GET', '/__refused-port')).json;
    const err = await new Promise((resolve) => {
      const s = net.connect(port, '127.0.0.1');
      s.on('connect', () => resolve(null));
      s.on('error', resolve);
    });
    assert.equal(err?.code, 'ECONNREFUSED');
  });
});

describe('the provider program', () => {
  const run = (args) =>
    new Promise((resolve) => {
      const child = spawn(process.execPath, [ENTRY, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
      let out = '';
      child.stdout.on('data', (d) => {
        out += d;
        if (/listening on/.test(out)) child.kill('SIGTERM');
      });
      child.on('exit', (code) => resolve({ code, out }));
    });

  test('prints the address it listens on and stops on SIGTERM; --refused-port prints a port', T, async () => {
    const r = await run(['--port', '0', '--quiet']);
    assert.match(r.out, /^provider: listening on http:\/\/127\.0\.0\.1:\d+\n/);
    assert.equal(r.code, 0);
    const q = await run(['--refused-port']);
    assert.match(q.out, /^\d+\n$/);
    assert.equal((await run(['--port', 'x'])).code, 2);
  });
});
