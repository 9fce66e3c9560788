import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { start, DEMO } from '../testkit.mjs';

let t;
let token;
const me = DEMO.user.id;
before(async () => {
  t = await start();
  ({ token } = await t.login());
});
after(() => t.close());

test('official accounts: the creation answer carries the token and key in use, the list never', async () => {
  const base = { uid: me, name: '汐朵AI', appid: 'wx0123456789', app_secret: 'app-secret-1', bot_id: DEMO.bot.bot_id };
  const generated = await t.call('POST', '/api/mp/accounts', { token, body: { ...base, token: '', encoding_aes_key: '' } });
  assert.equal(generated.status, 200);
  assert.match(generated.json.token, /^[A-Za-z0-9]{32}$/);
  assert.match(generated.json.encoding_aes_key, /^[A-Za-z0-9]{43}$/);
  assert.match(generated.json.callback_url, /^http:\/\/127\.0\.0\.1:\d+\/api\/mp\/callback\/mp-/);
  assert.equal(generated.json.app_secret, undefined);

  const given = await t.call('POST', '/api/mp/accounts', { token, body: { ...base, token: 'mytoken', encoding_aes_key: 'k'.repeat(43) } });
  assert.equal(given.json.token, 'mytoken');
  assert.equal(given.json.encoding_aes_key, 'k'.repeat(43));

  const list = await t.call('GET', `/api/mp/accounts?uid=${me}`, { token });
  assert.equal(list.json.items.length, 2);
  for (const item of list.json.items) {
    for (const secret of ['app_secret', 'token', 'encoding_aes_key']) assert.equal(item[secret], undefined, secret);
  }
  const removed = await t.call('DELETE', `/api/mp/accounts/${generated.json.slug}`, { token });
  assert.equal(removed.status, 200);
  assert.equal((await t.call('GET', `/api/mp/accounts?uid=${me}`, { token })).json.items.length, 1);
});
