import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { start } from '../testkit.mjs';

let t;
before(async () => {
  t = await start({ seed: false });
});
after(() => t.close());

const bytes = Buffer.from('!<arch>\ndebian-binary payload of a stand-in package');

// The raw answer, also when the body ends early: {status, length (announced), received, complete}.
function download(path) {
  return new Promise((resolve, reject) => {
    const req = http.get(`${t.cloud.url}${path}`, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      const done = (complete) => resolve({
        status: res.statusCode, length: Number(res.headers['content-length']), received: Buffer.concat(chunks), complete,
      });
      res.on('end', () => done(true));
      res.on('aborted', () => done(false));
      res.on('error', () => done(false));
    });
    req.on('error', reject);
  });
}

test('a registered package is served whole, then its scripted answers are served in order', async () => {
  const reg = await t.control('POST', 'releases', { name: 'tidaro_9.9.9_amd64.deb', data_base64: bytes.toString('base64') });
  assert.equal(reg.json.url, '/releases/tidaro_9.9.9_amd64.deb');
  const whole = await download(reg.json.url);
  assert.equal(whole.status, 200);
  assert.deepEqual(whole.received, bytes);

  await t.control('POST', 'releases/answers', {
    name: 'tidaro_9.9.9_amd64.deb', answers: [{ status: 503 }, { truncate: 10 }, { empty: true }],
  });
  assert.equal((await download(reg.json.url)).status, 503);
  const short = await download(reg.json.url);
  assert.equal(short.length, bytes.length);
  assert.equal(short.received.length, 10);
  assert.equal(short.complete, false);
  const empty = await download(reg.json.url);
  assert.equal(empty.status, 200);
  assert.equal(empty.received.length, 0);
  assert.deepEqual((await download(reg.json.url)).received, bytes);

  const log = await t.control('GET', `log?path=${encodeURIComponent(reg.json.url)}`);
  assert.deepEqual(log.json.entries.map((e) => e.status), [200, 503, 200, 200, 200]);
});

test('unknown packages are 404 and names are one path component', async () => {
  assert.equal((await download('/releases/none.deb')).status, 404);
  assert.equal((await t.control('POST', 'releases', { name: '../x', data_base64: '' })).status, 400);
  assert.equal((await t.control('POST', 'releases/answers', { name: 'none.deb', answers: [] })).status, 404);
});
