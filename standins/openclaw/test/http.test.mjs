import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { control, http, makeHome, startGateway } from '../testing/harness.mjs';

const T = { timeout: 60000 };
const AUTH = { authorization: 'Bearer tok-h' };

describe('HTTP endpoints', () => {
  let h;
  let gw;
  before(async () => {
    h = makeHome({ gateway: { auth: { token: 'tok-h' } }, agents: { entries: { sales: { name: 'Sales' } } } });
    gw = await startGateway(h.env);
  });
  afterEach(() => http(gw.port, 'DELETE', '/__control'));
  after(async () => {
    await gw?.stop();
    h?.cleanup();
  });

  test('GET /v1/models lists the default model and one model per agent', T, async () => {
    const r = await http(gw.port, 'GET', '/v1/models', undefined, AUTH);
    assert.equal(r.status, 200);
    assert.deepEqual(
      r.json.data.map((m) => [m.id, m.name]),
      [
        ['openclaw/default', 'default'],
        ['openclaw/main', 'main'],
        ['openclaw/sales', 'Sales'],
      ],
    );
  });

  test('a missing or wrong bearer token is answered 401', T, async () => {
    for (const headers of [{}, { authorization: 'Bearer nope' }, { authorization: 'tok-h' }]) {
      const r = await http(gw.port, 'GET', '/v1/models', undefined, headers);
      assert.equal(r.status, 401);
      assert.equal(r.json.error.message, 'Unauthorized');
    }
    const c = await http(gw.port, 'POST', '/v1/chat/completions', { model: 'openclaw/main', messages: [] });
    assert.equal(c.status, 401);
  });

  test('POST /v1/chat/completions answers the last user message', T, async () => {
    const r = await http(
      gw.port,
      'POST',
      '/v1/chat/completions',
      { model: 'openclaw/sales', messages: [{ role: 'system', content: 's' }, { role: 'user', content: '在吗' }] },
      AUTH,
    );
    assert.equal(r.status, 200);
    assert.equal(r.json.object, 'chat.completion');
    assert.equal(r.json.choices[0].message.content, '收到：在吗');
    const rec = await http(gw.port, 'GET', '/__http');
    assert.deepEqual(rec.json.at(-1).body.model, 'openclaw/sales');
    assert.equal(rec.json.at(-1).authorization, 'Bearer tok-h');
  });

  test('a streamed completion ends with [DONE]', T, async () => {
    const r = await http(gw.port, 'POST', '/v1/chat/completions', { model: 'openclaw/main', stream: true, messages: [{ role: 'user', content: 'a' }] }, AUTH);
    assert.equal(r.status, 200);
    assert.match(r.text, /"content":"收到：a"/);
    assert.ok(r.text.trimEnd().endsWith('data: [DONE]'));
  });

  test('bad requests: no messages, a doubled prefix, a model outside the gateway', T, async () => {
    assert.equal((await http(gw.port, 'POST', '/v1/chat/completions', { model: 'openclaw/main' }, AUTH)).status, 400);
    assert.equal((await http(gw.port, 'POST', '/v1/chat/completions', 'not json', AUTH)).status, 400);
    const doubled = await http(gw.port, 'POST', '/v1/chat/completions', { model: 'openclaw/openclaw/main', messages: [{ role: 'user', content: 'x' }] }, AUTH);
    assert.equal(doubled.status, 404);
    const foreign = await http(gw.port, 'POST', '/v1/chat/completions', { model: 'gpt-4o', messages: [{ role: 'user', content: 'x' }] }, AUTH);
    assert.equal(foreign.status, 404);
  });

  test('control can replace an HTTP answer (status and body)', T, async () => {
    await control(gw.port, { http: { '/v1/chat/completions': { body: { choices: [] } }, '/v1/models': { status: 500, body: 'down' } } });
    const c = await http(gw.port, 'POST', '/v1/chat/completions', { model: 'openclaw/main', messages: [{ role: 'user', content: 'x' }] }, AUTH);
    assert.deepEqual(c.json, { choices: [] });
    const m = await http(gw.port, 'GET', '/v1/models', undefined, AUTH);
    assert.deepEqual([m.status, m.text], [500, 'down']);
  });

  test('control can make an HTTP request hang or drop its connection', T, async () => {
    await control(gw.port, { http: { '/v1/models': { drop: true } } });
    await assert.rejects(http(gw.port, 'GET', '/v1/models', undefined, AUTH), /fetch failed/);
    await control(gw.port, { http: { '/v1/models': { drop: null, hang: true } } });
    const seen = async () => (await http(gw.port, 'GET', '/__http')).json.length;
    const before = await seen();
    const abort = new AbortController();
    const pending = fetch(`http://127.0.0.1:${gw.port}/v1/models`, { headers: AUTH, signal: abort.signal });
    // Recorded means received; the answer is then held until the client gives up.
    for (;;) {
      if ((await seen()) > before) break;
      await new Promise((r) => setTimeout(r, 20));
    }
    abort.abort();
    await assert.rejects(pending, { name: 'AbortError' });
  });

  test('unknown paths are 404', T, async () => {
    assert.equal((await http(gw.port, 'GET', '/v2/nothing')).status, 404);
    assert.equal((await http(gw.port, 'GET', '/__nothing')).status, 404);
  });
});
