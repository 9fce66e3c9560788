import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { isBridgeOf, makeSandbox, waitFor } from '../testing/kit.mjs';

const T = { timeout: 120000 };

describe('doctor and the bridge', () => {
  let sb;
  beforeEach(() => {
    sb = makeSandbox();
  });
  afterEach(() => sb.cleanup());

  test('doctor brings up one bridge that records pid and version; a second doctor leaves it alone', T, async () => {
    const first = await sb.run(['doctor']);
    assert.equal(first.code, 0, first.stderr);
    const rec = sb.readBridge();
    assert.equal(rec.version, '1.0.0');
    assert.ok(isBridgeOf(rec.pid, sb.cli), 'bridge.json names a live bridge of this package');
    assert.equal(fs.statSync(sb.bridgeJson).mode & 0o777, 0o600);
    assert.equal(fs.statSync(path.join(sb.home, '.tidaro')).mode & 0o777, 0o700);
    // The bridge runs in a session of its own, so it outlives whatever started the doctor.
    const stat = fs.readFileSync(`/proc/${rec.pid}/stat`, 'utf8').split(') ')[1].split(' ');
    assert.equal(Number(stat[3]), rec.pid, 'the bridge leads its own session');

    const second = await sb.run(['doctor']);
    assert.equal(second.code, 0);
    assert.match(second.stdout, /already running/);
    assert.equal(sb.readBridge().pid, rec.pid);
    assert.equal(sb.log().filter((e) => e.event === 'bridge-spawned').length, 1);
  });

  test('SIGTERM ends the bridge, which removes its bridge.json', T, async () => {
    assert.equal((await sb.run(['doctor'])).code, 0);
    const { pid } = sb.readBridge();
    process.kill(pid, 'SIGTERM');
    await waitFor(() => !isBridgeOf(pid, sb.cli), 'the bridge to end');
    assert.equal(fs.existsSync(sb.bridgeJson), false);
    assert.deepEqual(sb.log().filter((e) => e.event === 'signal').map((e) => [e.signal, e.ignored]), [['SIGTERM', false]]);
  });

  test('a bridge.json of a dead process, another program or another version gets a new bridge', T, async () => {
    const dir = path.dirname(sb.bridgeJson);
    fs.mkdirSync(dir, { recursive: true });
    const cases = [
      { pid: 2 ** 22 + 17, version: '1.0.0' }, // above the kernel's pid limit: no such process
      { pid: process.pid, version: '1.0.0' }, // alive, but not a bridge
      null, // replaced below by a live bridge of another version
    ];
    for (const c of cases) {
      if (c) fs.writeFileSync(sb.bridgeJson, JSON.stringify(c));
      else {
        assert.equal((await sb.run(['doctor'])).code, 0);
        const rec = sb.readBridge();
        fs.writeFileSync(sb.bridgeJson, JSON.stringify({ ...rec, version: '0.9.0' }));
      }
      const r = await sb.run(['doctor']);
      assert.equal(r.code, 0, r.stderr);
      assert.match(r.stdout, /bridge: running/);
      assert.ok(isBridgeOf(sb.readBridge().pid, sb.cli));
    }
    assert.ok(isBridgeOf(process.pid, sb.cli) === false, 'the test runner was never taken for a bridge');
  });

  test('a package without a manifest version records "0.0.0"', T, async () => {
    fs.rmSync(path.join(sb.pkg, 'extension', 'manifest.json'));
    assert.equal((await sb.run(['--version'])).stdout, '0.0.0\n');
    assert.equal((await sb.run(['doctor'])).code, 0);
    assert.equal(sb.readBridge().version, '0.0.0');
  });

  test('control: a failing doctor, a doctor that starts nothing, a bridge without version, a bridge that ignores SIGTERM', T, async () => {
    sb.setControl({ doctor: { exitCode: 3, stderr: 'doctor broke\n' } });
    assert.deepEqual(await sb.run(['doctor']), { code: 3, signal: null, stdout: '', stderr: 'doctor broke\n' });
    sb.setControl({ doctor: { startBridge: false } });
    assert.equal((await sb.run(['doctor'])).code, 0);
    assert.equal(fs.existsSync(sb.bridgeJson), false);

    sb.setControl({ bridge: { version: null, ignoreTerm: true } });
    assert.equal((await sb.run(['doctor'])).code, 0);
    const rec = sb.readBridge();
    assert.equal(Object.hasOwn(rec, 'version'), false);
    process.kill(rec.pid, 'SIGTERM');
    await waitFor(() => sb.log().some((e) => e.event === 'signal' && e.ignored), 'the ignored signal');
    assert.ok(isBridgeOf(rec.pid, sb.cli), 'still running after SIGTERM');
    assert.ok(fs.existsSync(sb.bridgeJson));
  });

  test('usage errors', T, async () => {
    assert.equal((await sb.run([])).code, 1);
    assert.equal((await sb.run(['explode'])).code, 1);
  });
});
