import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { start, waitFor, DEMO } from '../testkit.mjs';
import { decode, encode, defaultDataDir, DATA_FILE } from '../persist.mjs';
import { parseArgs } from '../server.mjs';

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'cloud-persist-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));
let n = 0;
const freshDir = () => path.join(scratch, `data-${++n}`);
const mode = (p) => fs.statSync(p).mode & 0o777;

const PHONE = '13712345678';
const PASSWORD = 'Keep@2026';

/** Registers a phone account the way the app does → {token, user}. */
async function register(t, machine = 'keep-machine') {
  await t.call('POST', '/api/auth/verification/send', { body: { target: PHONE, verification_type: 'phone' } });
  const r = await t.call('POST', '/api/auth/register', {
    body: { phone: PHONE, password: PASSWORD, code: '123456', invite_code: 'TIDARO', machine_hash: machine },
  });
  assert.equal(r.status, 200, r.text);
  return r.json;
}

test('encoding keeps maps, sets and plain objects apart, also objects whose keys look like tags', () => {
  const cases = [
    new Map([['a', new Set(['x', 'y'])], ['b', { n: 1, list: [new Map()] }]]),
    { $map: 'not a map', $set: [1], $obj: null },
    { nested: { $obj: { deeper: true } } },
    [null, 0, '', false, { a: [] }],
  ];
  for (const value of cases) {
    const back = decode(JSON.parse(JSON.stringify(encode(value))));
    assert.deepEqual(back, value);
  }
  // A "__proto__" key in a file is an ordinary key, never a prototype.
  const sneaky = decode(JSON.parse('{"__proto__": {"polluted": true}}'));
  assert.equal(Object.getPrototypeOf(sneaky), Object.prototype);
  assert.equal({}.polluted, undefined);
});

test('a restart keeps a registered account, its session token, trusted machine, posted messages and uploads', async () => {
  const dir = freshDir();
  // A long save delay: what is kept here was written by close(), not by the timer.
  const first = await start({ dataDir: dir, saveDelayMs: 60_000 });
  const { token, user } = await register(first);
  const demo = await first.login();
  const ch = first.demo.channels.tech;
  const sent = await first.call('POST', `/api/channels/${ch}/messages`, {
    token: demo.token, body: { id: '1767001234000042', content: '重启之后还在吗？', sender_id: DEMO.user.id },
  });
  assert.equal(sent.status, 200);
  const form = new FormData();
  form.append('file', new Blob([Buffer.from('kept bytes')], { type: 'text/plain' }), '保留.txt');
  const up = await fetch(`${first.cloud.url}/api/upload/file`, { method: 'POST', body: form, headers: { Authorization: `Bearer ${demo.token}` } });
  const { url } = await up.json();
  await first.close();

  const second = await start({ dataDir: dir });
  try {
    assert.equal(second.cloud.loaded.status, 'loaded');
    const me = await second.call('GET', `/api/users/${user.id}/account`, { token });
    assert.equal(me.status, 200);
    assert.equal(me.json.phone, PHONE);
    // Same machine: known, so no new-device code; the password still verifies.
    const again = await second.call('POST', '/api/auth/login', { body: { login_type: 'phone', account: PHONE, password: PASSWORD, machine_hash: 'keep-machine' } });
    assert.ok(again.json.token, again.text);
    const page = await second.call('GET', `/api/messages/sync?channel_id=${ch}&limit=5`, { token: demo.token });
    assert.equal(page.json.messages.at(-1).id, '1767001234000042');
    assert.equal(page.json.messages.at(-1).content, '重启之后还在吗？');
    const back = await fetch(second.cloud.url + url);
    assert.equal(back.status, 200);
    assert.equal(await back.text(), 'kept bytes');
    // The seed was not laid over the kept data a second time.
    assert.equal(second.cloud.store.messages.get(ch).length, DEMO.historyLength + 1);
  } finally {
    await second.close();
  }
});

test('changes are written within the save delay, owner-only, in a tightened folder', async () => {
  const dir = freshDir();
  fs.mkdirSync(dir, { mode: 0o755 });
  fs.chmodSync(dir, 0o755);
  const t = await start({ dataDir: dir, saveDelayMs: 50 });
  try {
    const file = path.join(dir, DATA_FILE);
    await register(t);
    await waitFor(() => fs.readFileSync(file, 'utf8').includes(PHONE), { what: 'the new account in the data file' });
    assert.equal(mode(dir), 0o700);
    assert.equal(mode(file), 0o600);
    assert.equal(mode(path.join(dir, 'uploads')), 0o700);
    for (const blob of fs.readdirSync(path.join(dir, 'uploads'))) assert.equal(mode(path.join(dir, 'uploads', blob)), 0o600);
    assert.deepEqual(fs.readdirSync(dir).filter((f) => f.endsWith('.tmp')), []);
    // A control reset forgets the uploads, and their files go with them.
    await t.control('POST', 'reset');
    await waitFor(() => fs.readdirSync(path.join(dir, 'uploads')).length === 0, { what: 'the upload files removed' });
    assert.ok(!fs.readFileSync(file, 'utf8').includes(PHONE));
  } finally {
    await t.close();
  }
  assert.ok(!fs.existsSync(path.join(dir, 'cloud.lock')));
});

test('--reset forgets the kept data and starts from the demo data', async () => {
  const dir = freshDir();
  const first = await start({ dataDir: dir });
  await register(first);
  await first.close();
  const second = await start({ dataDir: dir, reset: true });
  try {
    const check = await second.call('GET', `/api/auth/phone/check?phone=${PHONE}`);
    assert.deepEqual(check.json, { registered: false });
    await second.login(); // the demo account is there again
  } finally {
    await second.close();
  }
});

test('a damaged data file is kept aside and the service starts afresh', async () => {
  const cases = [
    ['not JSON', '{"format": "tidaro-cloud-data", "ver'],
    ['another format', JSON.stringify({ format: 'something-else', version: 1, data: {} })],
    ['a field of the wrong shape', JSON.stringify({ format: 'tidaro-cloud-data', version: 1, data: { users: [1, 2, 3] } })],
  ];
  for (const [what, text] of cases) {
    const dir = freshDir();
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, DATA_FILE), text);
    const warnings = [];
    const t = await start({ dataDir: dir, warn: (line) => warnings.push(line) });
    try {
      assert.equal(t.cloud.loaded.status, 'damaged', what);
      assert.equal(fs.readFileSync(t.cloud.loaded.movedTo, 'utf8'), text, what);
      assert.match(path.basename(t.cloud.loaded.movedTo), /^cloud\.json\.damaged-/);
      assert.match(warnings.join('\n'), /kept as .*damaged/);
      await t.login(); // seeded afresh and answering
      assert.ok(JSON.parse(fs.readFileSync(path.join(dir, DATA_FILE), 'utf8')).data.users, what);
    } finally {
      await t.close();
    }
  }
});

test('a second service cannot use a data folder that a running one holds', async () => {
  const dir = freshDir();
  const first = await start({ dataDir: dir });
  try {
    await assert.rejects(start({ dataDir: dir }), /in use by process/);
  } finally {
    await first.close();
  }
  // Free again once the first has ended, also after a lock left by a dead process.
  fs.writeFileSync(path.join(dir, 'cloud.lock'), '999999999');
  const again = await start({ dataDir: dir });
  await again.close();
});

test('arguments: --persist uses the user data folder, --data a given one, --reset needs one of them', () => {
  assert.equal(parseArgs(['--persist'], { HOME: '/home/u' }).dataDir, '/home/u/.local/share/tidaro-cloud');
  assert.equal(parseArgs(['--persist'], { HOME: '/home/u', XDG_DATA_HOME: '/xdg' }).dataDir, '/xdg/tidaro-cloud');
  assert.equal(parseArgs(['--persist'], { HOME: '/home/u', XDG_DATA_HOME: 'relative' }).dataDir, '/home/u/.local/share/tidaro-cloud');
  assert.equal(defaultDataDir({ TIDARO_CLOUD_DATA: '/tmp/x', HOME: '/home/u' }), '/tmp/x');
  assert.equal(parseArgs(['--data', '/tmp/d', '--reset']).dataDir, '/tmp/d');
  assert.equal(parseArgs(['--data=/tmp/e']).dataDir, '/tmp/e');
  // The environment alone never turns persistence on: tests and the e2e harness stay in memory.
  assert.equal(parseArgs(['--seed'], { TIDARO_CLOUD_DATA: '/tmp/x', HOME: '/home/u' }).dataDir, null);
  assert.throws(() => parseArgs(['--reset'], {}), /--reset needs/);
  assert.throws(() => parseArgs(['--data'], {}), /needs a value/);
});

test('the program keeps what was registered across a SIGTERM and a restart', async () => {
  const dir = freshDir();
  const script = fileURLToPath(new URL('../server.mjs', import.meta.url));
  const run = async (...extra) => {
    const child = spawn(process.execPath, [script, '--seed', '--port', '0', '--quiet', '--data', dir, ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { out += d; });
    const exited = new Promise((resolve) => child.once('exit', resolve));
    const url = await waitFor(() => /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out)?.[1] ?? (child.exitCode !== null && Promise.reject(new Error(out))), { what: 'the service' });
    return { child, url, out: () => out, stop: async () => { child.kill('SIGTERM'); return exited; } };
  };
  const call = (url, p, body) => fetch(url + p, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) }).then((r) => r.json());

  const first = await run();
  assert.match(first.out(), new RegExp(`data new, kept in ${dir.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}/cloud\\.json`));
  await call(first.url, '/api/auth/verification/send', { target: PHONE, verification_type: 'phone' });
  const reg = await call(first.url, '/api/auth/register', { phone: PHONE, password: PASSWORD, code: '123456', invite_code: 'TIDARO' });
  assert.ok(reg.token);
  assert.equal(await first.stop(), 0);

  const second = await run();
  try {
    assert.match(second.out(), /data loaded from/);
    assert.match(second.out(), /user "demo"\s+password "Demo@2026"/);
    const profile = await fetch(`${second.url}/api/users/${reg.user.id}/account`, { headers: { Authorization: `Bearer ${reg.token}` } });
    assert.equal(profile.status, 200);
  } finally {
    await second.stop();
  }
});
