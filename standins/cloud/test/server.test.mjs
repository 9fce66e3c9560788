import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { parseArgs, DEFAULT_PORT } from '../server.mjs';

test('arguments: default port 18800, --port and the environment override it', () => {
  assert.equal(DEFAULT_PORT, 18800);
  assert.deepEqual(parseArgs([], {}), { seed: false, quiet: false, port: 18800, dataDir: null, reset: false });
  assert.equal(parseArgs([], { TIDARO_CLOUD_PORT: '19000' }).port, 19000);
  assert.equal(parseArgs(['--port', '19001'], { TIDARO_CLOUD_PORT: '19000' }).port, 19001);
  assert.equal(parseArgs(['--port=0', '--seed']).seed, true);
  assert.throws(() => parseArgs(['--port', 'x'], {}), /invalid port/);
  assert.throws(() => parseArgs(['--bogus'], {}), /unknown argument/);
});

test('the program prints the demo credentials and serves them', async () => {
  const script = fileURLToPath(new URL('../server.mjs', import.meta.url));
  const child = spawn(process.execPath, [script, '--seed', '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    let out = '';
    const url = await new Promise((resolve, reject) => {
      child.stdout.on('data', (d) => {
        out += d;
        const m = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
        if (m && out.includes('invite codes')) resolve(m[1]);
      });
      child.once('exit', (code) => reject(new Error(`exited ${code}: ${out}`)));
    });
    assert.match(out, /user "demo"\s+password "Demo@2026"\s+phone 13800138000\s+id 100001/);
    assert.match(out, /data kept in memory only/);
    const res = await fetch(`${url}/api/auth/login`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ login_type: 'id', account: 'demo', password: 'Demo@2026' }),
    });
    assert.equal(res.status, 200);
  } finally {
    child.kill('SIGTERM');
  }
});
