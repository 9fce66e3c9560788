import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { LONG_BODY, OutcomeError, resolveOutcome, utf8Prefix } from '../lib/outcomes.mjs';

describe('outcomes', () => {
  test('the long body splits a character at byte 150 and at byte 200', () => {
    const bytes = Buffer.from(LONG_BODY);
    assert.ok(bytes.length > 200);
    for (const cut of [150, 200]) {
      assert.match(bytes.subarray(0, cut).toString('utf8'), /\uFFFD$/, `a plain cut at ${cut} breaks a character`);
      const kept = utf8Prefix(LONG_BODY, cut);
      assert.ok(Buffer.byteLength(kept) < cut && Buffer.byteLength(kept) >= cut - 3);
      assert.ok(LONG_BODY.startsWith(kept));
    }
    assert.equal(Buffer.byteLength(utf8Prefix(LONG_BODY, 150)), 148);
  });

  test('the four 400 bodies are told apart by "2013", "invalid params" and emptiness', () => {
    const body = (name) => resolveOutcome(name).body;
    const rows = [
      ['400-2013', true, false],
      ['400-invalid-params', false, true],
      ['400-other', false, false],
    ];
    for (const [name, has2013, hasWords] of rows) {
      assert.equal(resolveOutcome(name).status, 400);
      assert.equal(body(name).includes('2013'), has2013, name);
      assert.equal(body(name).includes('invalid params'), hasWords, name);
      assert.notEqual(body(name), '');
    }
    assert.equal(body('400-empty'), '');
  });

  test('named outcomes', () => {
    const rows = [
      ['ok', 200, null],
      ['204', 204, ''],
      ['401', 401, /invalid_api_key/],
      ['403', 403, /permission_denied/],
      ['500', 500, /server_error/],
      ['long', 500, LONG_BODY],
      ['long-404', 404, LONG_BODY],
    ];
    for (const [name, status, body] of rows) {
      const o = resolveOutcome(name);
      assert.equal(o.status, status, name);
      if (body instanceof RegExp) assert.match(o.body, body, name);
      else assert.equal(o.body, body, name);
      assert.deepEqual([o.hang, o.drop], [false, false]);
    }
    assert.equal(resolveOutcome('hang').hang, true);
    assert.equal(resolveOutcome('drop').drop, true);
    assert.equal(resolveOutcome(401).status, 401, 'a number names the same outcome');
  });

  test('spelled-out outcomes', () => {
    assert.deepEqual(resolveOutcome({ status: 404, long: true }), {
      name: 'custom', status: 404, body: LONG_BODY, contentType: 'text/plain; charset=utf-8', delayMs: 0, hang: false, drop: false,
    });
    assert.match(resolveOutcome({ status: 418 }).body, /status 418/);
    assert.equal(resolveOutcome({ status: 202 }).body, null, 'a 2xx without a body answers the endpoint\'s own body');
    const slow = resolveOutcome({ outcome: '401', delayMs: 50 });
    assert.deepEqual([slow.name, slow.status, slow.delayMs], ['401', 401, 50]);
    assert.equal(resolveOutcome({ status: 400, body: { a: 1 } }).contentType, 'application/json');
    for (const bad of ['nope', { status: 99 }, { status: '500' }, [], null, { outcome: 'x' }, { delayMs: -1 }]) {
      assert.throws(() => resolveOutcome(bad), OutcomeError, JSON.stringify(bad));
    }
  });
});
