import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ASSEMBLE, handshake, makeHome, runCli, startGateway } from '../testing/harness.mjs';

const T = { timeout: 120000 };

describe('runtime directory assembly', () => {
  let build;
  let rt;
  before(() => {
    build = fs.mkdtempSync(path.join(os.tmpdir(), 'openclaw-runtime-'));
    rt = path.join(fs.realpathSync(build), 'runtime');
    execFileSync('sh', [ASSEMBLE, build], { stdio: 'pipe' });
  });
  after(() => fs.rmSync(build, { recursive: true, force: true }));

  test('node is a regular file with the system node\'s bytes, never a link', T, () => {
    const node = path.join(rt, 'node', 'bin', 'node');
    const st = fs.lstatSync(node);
    assert.ok(st.isFile());
    assert.equal(st.isSymbolicLink(), false);
    assert.ok(st.mode & 0o100, 'executable');
    const system = fs.realpathSync(process.execPath);
    const sys = fs.statSync(system);
    assert.ok((st.ino === sys.ino && st.dev === sys.dev) || st.size === sys.size);
  });

  test('layout: entry script, helper modules, ws and the launcher', T, () => {
    for (const p of ['openclaw/openclaw.mjs', 'openclaw/lib/gateway.mjs', 'openclaw/node_modules/ws/package.json', 'bin/openclaw']) {
      assert.ok(fs.statSync(path.join(rt, p)).isFile(), p);
    }
    assert.ok(fs.statSync(path.join(rt, 'bin', 'openclaw')).mode & 0o100);
  });

  test('a second run changes nothing and removes modules that left the source', T, () => {
    const stale = path.join(rt, 'openclaw', 'lib', 'stale.mjs');
    fs.writeFileSync(stale, '');
    const files = ['openclaw/openclaw.mjs', 'bin/openclaw', 'node/bin/node'].map((p) => path.join(rt, p));
    const before = files.map((f) => fs.statSync(f).mtimeMs);
    execFileSync('sh', [ASSEMBLE, build], { stdio: 'pipe' });
    assert.deepEqual(files.map((f) => fs.statSync(f).mtimeMs), before);
    assert.equal(fs.existsSync(stale), false);
  });

  test('tidaro-chrome: the package layout, kept as it is on a re-run, replaced when a file differs', T, () => {
    const chrome = path.join(rt, 'tidaro-chrome');
    for (const p of ['extension/manifest.json', 'src/cli.js', 'README.md', 'LICENSE', 'docs/README.md']) {
      assert.ok(fs.statSync(path.join(chrome, p)).isFile(), p);
    }
    assert.equal(typeof JSON.parse(fs.readFileSync(path.join(chrome, 'extension', 'manifest.json'), 'utf8')).version, 'string');
    const v = execFileSync(path.join(rt, 'node', 'bin', 'node'), [path.join(chrome, 'src', 'cli.js'), '--version'], { encoding: 'utf8' });
    assert.match(v, /^\d+\.\d+\.\d+\n$/);

    // The application may link node_modules into the shipped package: a re-run keeps the link,
    // also when the package is replaced because a file changed.
    fs.symlinkSync(path.join(rt, 'openclaw', 'node_modules'), path.join(chrome, 'node_modules'));
    const cli = path.join(chrome, 'src', 'cli.js');
    const mtime = fs.statSync(cli).mtimeMs;
    execFileSync('sh', [ASSEMBLE, build], { stdio: 'pipe' });
    assert.equal(fs.statSync(cli).mtimeMs, mtime, 'nothing copied when nothing changed');
    fs.writeFileSync(path.join(chrome, 'stray.txt'), 'x');
    execFileSync('sh', [ASSEMBLE, build], { stdio: 'pipe' });
    assert.equal(fs.existsSync(path.join(chrome, 'stray.txt')), false);
    assert.equal(fs.readlinkSync(path.join(chrome, 'node_modules')), path.join(rt, 'openclaw', 'node_modules'));
  });

  test('a symbolic link in place of node is replaced by a real file', T, () => {
    const node = path.join(rt, 'node', 'bin', 'node');
    fs.rmSync(node);
    fs.symlinkSync(process.execPath, node);
    execFileSync('sh', [ASSEMBLE, build], { stdio: 'pipe' });
    assert.equal(fs.lstatSync(node).isSymbolicLink(), false);
  });

  test('the launcher runs the command line and the gateway with the runtime node', T, async () => {
    const h = makeHome({});
    const launcher = path.join(rt, 'bin', 'openclaw');
    try {
      const v = await runCli(['--version'], h.env, { command: launcher, prefix: [] });
      assert.equal(v.code, 0);
      const gw = await startGateway(h.env, { command: launcher, args: [] });
      try {
        // The launcher execs node: the listening process is the runtime's own node.
        assert.equal(fs.readlinkSync(`/proc/${gw.proc.pid}/exe`), path.join(rt, 'node', 'bin', 'node'));
        const argv = fs.readFileSync(`/proc/${gw.proc.pid}/cmdline`, 'utf8').split('\0');
        assert.deepEqual(argv.slice(1, 5), [path.join(rt, 'openclaw', 'openclaw.mjs'), 'gateway', 'run', '--allow-unconfigured']);
        const { client, hello } = await handshake(gw.url);
        assert.equal(hello.json.ok, true);
        await client.close();
      } finally {
        await gw.stop();
      }
    } finally {
      h.cleanup();
    }
  });
});

const built = process.env.OPENCLAW_STANDIN_RUNTIME;
test('the build\'s own runtime directory (when CTest names it) is complete', { ...T, skip: !built && 'OPENCLAW_STANDIN_RUNTIME not set' }, async () => {
  assert.equal(fs.lstatSync(path.join(built, 'node', 'bin', 'node')).isSymbolicLink(), false);
  const h = makeHome({});
  try {
    const v = await runCli(['--version'], h.env, { command: path.join(built, 'bin', 'openclaw'), prefix: [] });
    assert.equal(v.code, 0, v.stderr);
    assert.ok(fs.statSync(path.join(built, 'tidaro-chrome', 'src', 'cli.js')).isFile());
  } finally {
    h.cleanup();
  }
});
