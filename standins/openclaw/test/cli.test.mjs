import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { makeHome, readConfig, runCli, writeConfig } from '../testing/harness.mjs';

const T = { timeout: 120000 };

describe('command lines', () => {
  let h;
  beforeEach(() => {
    h = makeHome({ gateway: { auth: { token: 't' } } });
  });
  afterEach(() => h.cleanup());

  test('--version', T, async () => {
    const r = await runCli(['--version'], h.env);
    assert.equal(r.code, 0);
    assert.match(r.stdout, /^\d{4}\.\d+\.\d+/);
  });

  test('agents add, list and delete round trip', T, async () => {
    fs.chmodSync(path.join(h.home, 'openclaw.json'), 0o640);
    const modeBefore = 0o640;
    const ws = path.join(h.home, 'workspace', 'sales-01');
    const ad = path.join(h.home, 'agents', 'sales-01', 'agent');
    fs.mkdirSync(ws, { recursive: true });
    fs.writeFileSync(path.join(ws, 'IDENTITY.md'), '# IDENTITY.md - 销售\n\n- **Name:** 销售\n');
    const add = await runCli(['agents', 'add', 'sales-01', '--workspace', ws, '--agent-dir', ad, '--non-interactive', '--json'], h.env);
    assert.equal(add.code, 0, add.stderr);
    assert.equal(JSON.parse(add.stdout).agentId, 'sales-01');
    assert.ok(fs.statSync(ad).isDirectory());
    assert.ok(fs.statSync(path.join(h.home, 'agents', 'sales-01', 'sessions')).isDirectory());
    // The identity written before the command is kept; missing workspace files are created.
    assert.equal(fs.readFileSync(path.join(ws, 'IDENTITY.md'), 'utf8'), '# IDENTITY.md - 销售\n\n- **Name:** 销售\n');
    assert.ok(fs.existsSync(path.join(ws, 'SOUL.md')));
    const cfg = readConfig(h.home);
    // The display name comes from the identity written before the command.
    assert.deepEqual(cfg.agents.entries['sales-01'], { agentDir: ad, name: '销售', workspace: ws });
    assert.equal(cfg.gateway.auth.token, 't');
    assert.equal(fs.statSync(path.join(h.home, 'openclaw.json')).mode & 0o777, modeBefore, 'a replaced file keeps its mode');

    const list = await runCli(['agents', 'list', '--json'], h.env);
    assert.equal(list.code, 0);
    const agents = JSON.parse(list.stdout);
    assert.deepEqual(agents.map((a) => a.id), ['main', 'sales-01']);
    assert.equal(agents[1].identityName, '销售');

    const del = await runCli(['agents', 'delete', 'sales-01', '--force'], h.env);
    assert.equal(del.code, 0, del.stderr);
    assert.equal(fs.existsSync(ws), false);
    assert.equal(fs.existsSync(path.join(h.home, 'agents', 'sales-01')), false);
    assert.deepEqual(readConfig(h.home).agents.entries, {});
    const after = JSON.parse((await runCli(['agents', 'list', '--json'], h.env)).stdout);
    assert.deepEqual(after.map((a) => a.id), ['main']);
  });

  test('agents add refuses invalid ids and ids that fold to an existing key', T, async () => {
    for (const id of ['_x', '-x', 'a'.repeat(65), '销售']) {
      const r = await runCli(['agents', 'add', id, '--non-interactive', '--json'], h.env);
      assert.equal(r.code, 1, id);
    }
    assert.equal((await runCli(['agents', 'add', 'a'.repeat(64), '--json'], h.env)).code, 0);
    assert.equal((await runCli(['agents', 'add', 'sales', '--json'], h.env)).code, 0);
    const dup = await runCli(['agents', 'add', 'SALES', '--json'], h.env);
    assert.equal(dup.code, 1);
    assert.match(dup.stderr, /already exists/);
    assert.equal((await runCli(['agents', 'add', 'main'], h.env)).code, 1);
  });

  test('agents delete needs --force, refuses the default agent and unknown agents', T, async () => {
    await runCli(['agents', 'add', 'x1'], h.env);
    assert.equal((await runCli(['agents', 'delete', 'x1'], h.env)).code, 1);
    assert.equal((await runCli(['agents', 'delete', 'main', '--force'], h.env)).code, 1);
    assert.equal((await runCli(['agents', 'delete', 'ghost', '--force'], h.env)).code, 1);
    assert.equal((await runCli(['agents', 'delete', '..', '--force'], h.env)).code, 1);
    assert.equal((await runCli(['agents', 'delete', 'x1', '--force'], h.env)).code, 0);
  });

  test('a damaged openclaw.json is never overwritten', T, async () => {
    writeConfig(h.home, '{ broken');
    assert.equal((await runCli(['agents', 'add', 'x2'], h.env)).code, 1);
    assert.equal((await runCli(['mcp', 'set', 'n', '{"command":"node"}'], h.env)).code, 1);
    const fix = await runCli(['doctor', '--fix'], h.env);
    assert.equal(fix.code, 1);
    assert.equal(fs.readFileSync(path.join(h.home, 'openclaw.json'), 'utf8'), '{ broken');
  });

  test('mcp set and mcp list', T, async () => {
    assert.match((await runCli(['mcp', 'list'], h.env)).stdout, /No MCP servers/);
    const entry = '{"args":["/rt/tidaro-chrome/src/cli.js","mcp","--client","openclaw"],"command":"/rt/node/bin/node"}';
    const set = await runCli(['mcp', 'set', 'tidaro-chrome', entry], h.env);
    assert.equal(set.code, 0, set.stderr);
    assert.deepEqual(readConfig(h.home).mcp.servers['tidaro-chrome'], JSON.parse(entry));
    const list = await runCli(['mcp', 'list'], h.env);
    assert.match(list.stdout, /tidaro-chrome/);
    for (const bad of ['{', '[]', '{"args":[]}', '{"command":"node","args":[1]}']) {
      const r = await runCli(['mcp', 'set', 'tidaro-chrome', bad], h.env);
      assert.equal(r.code, 1, bad);
    }
  });

  test('doctor --session-sqlite import takes over a valid sessions.json and leaves a broken one', T, async () => {
    const good = path.join(h.home, 'agents', 'good', 'sessions');
    const bad = path.join(h.home, 'agents', 'bad', 'sessions');
    fs.mkdirSync(good, { recursive: true });
    fs.mkdirSync(bad, { recursive: true });
    fs.writeFileSync(path.join(good, 'sessions.json'), '{"agent:good:dm-1":{"sessionId":"s"}}');
    fs.writeFileSync(path.join(bad, 'sessions.json'), '{ nope');
    const g = await runCli(['doctor', '--session-sqlite', 'import', '--session-sqlite-agent', 'good'], h.env);
    assert.equal(g.code, 0, g.stderr);
    assert.equal(fs.existsSync(path.join(good, 'sessions.json')), false);
    const b = await runCli(['doctor', '--session-sqlite', 'import', '--session-sqlite-agent', 'bad'], h.env);
    assert.equal(b.code, 1);
    assert.equal(fs.existsSync(path.join(bad, 'sessions.json')), true);
    const none = await runCli(['doctor', '--session-sqlite', 'import', '--session-sqlite-agent', 'good'], h.env);
    assert.equal(none.code, 0);
    assert.equal((await runCli(['doctor', '--fix'], h.env)).code, 0);
  });

  test('the control file sets exit codes, standard error and noisy output', T, async () => {
    const file = path.join(h.base, 'control.json');
    const env = { ...h.env, OPENCLAW_STANDIN_CONTROL: file };
    fs.writeFileSync(
      file,
      JSON.stringify({
        cli: {
          'mcp set': { exitCode: 2, stderr: '  server store is read-only \n' },
          'agents list': { noise: true },
          'doctor --fix': { exitCode: 1, stderr: 'doctor: cannot repair\n' },
          'agents add': { delayMs: 50 },
        },
      }),
    );
    const set = await runCli(['mcp', 'set', 'tidaro-chrome', '{"command":"node"}'], env);
    assert.deepEqual([set.code, set.stderr], [2, '  server store is read-only \n']);
    assert.equal(readConfig(h.home).mcp, undefined, 'a failing command changes nothing');

    const list = await runCli(['agents', 'list', '--json'], env);
    assert.equal(list.code, 0);
    assert.throws(() => JSON.parse(list.stdout));
    const json = list.stdout.slice(list.stdout.indexOf('['), list.stdout.lastIndexOf(']') + 1);
    assert.deepEqual(JSON.parse(json).map((a) => a.id), ['main']);
    assert.notEqual(list.stderr, '');

    assert.equal((await runCli(['doctor', '--fix'], env)).code, 1);
    assert.equal((await runCli(['agents', 'add', 'slow1'], env)).code, 0);
  });

  test('the control file can end a command line by a signal and give it output that is not UTF-8', T, async () => {
    const file = path.join(h.base, 'control.json');
    const env = { ...h.env, OPENCLAW_STANDIN_CONTROL: file };
    const bytes = Buffer.concat([Buffer.from('[{"id":"a","name":"'), Buffer.from([0xff, 0xfe]), Buffer.from('"}]\n')]);
    fs.writeFileSync(file, JSON.stringify({ cli: { 'mcp set': { signal: 'SIGKILL', stderr: 'half done\n' }, 'agents list': { stdoutBase64: bytes.toString('base64') } } }));
    const set = await runCli(['mcp', 'set', 'tidaro-chrome', '{"command":"node"}'], env);
    assert.deepEqual([set.code, set.signal, set.stderr], [null, 'SIGKILL', 'half done\n']);
    assert.ok(readConfig(h.home).mcp.servers['tidaro-chrome'], 'the action ran before the signal');
    const list = await runCli(['agents', 'list', '--json'], env);
    assert.equal(list.code, 0);
    assert.deepEqual(list.stdoutBytes, bytes);
  });

  test('unknown commands fail', T, async () => {
    assert.equal((await runCli(['frobnicate'], h.env)).code, 1);
    assert.equal((await runCli(['agents', 'explode'], h.env)).code, 1);
    assert.equal((await runCli([], h.env)).code, 1);
  });
});
