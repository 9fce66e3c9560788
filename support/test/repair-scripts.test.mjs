// The repair scripts, run as the terminal runs them (bash <script>), each in a temporary home with
// its answers given (TIDARO_REPAIR_ASSUME_YES=1). Runs inside private namespaces only
// (scripts/in-namespace.sh): the scripts end gateway processes of this user, and here they can
// see only what these tests start.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

if (!process.env.TIDARO_NS_INNER_PIDNS || fs.readlinkSync('/proc/self/ns/pid') !== process.env.TIDARO_NS_INNER_PIDNS) {
  throw new Error('the repair-script tests run only inside scripts/in-namespace.sh');
}

const SOURCE = process.env.TIDARO_SUPPORT_DIR ?? path.resolve(import.meta.dirname, '..');
const children = [];
after(() => children.forEach((c) => c.kill('SIGKILL')));

// A temporary world: <root>/app/support (a copy of the scripts), <root>/app/runtime with a
// recording openclaw program, a home with a desktop, and a fake AppImage that records its start.
function world() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'repair-'));
  const home = path.join(root, 'home');
  const support = path.join(root, 'app', 'support');
  fs.mkdirSync(path.join(home, 'Desktop'), { recursive: true });
  fs.mkdirSync(support, { recursive: true });
  for (const name of fs.readdirSync(SOURCE)) {
    if (name.endsWith('.sh') || name.endsWith('.bash')) fs.copyFileSync(path.join(SOURCE, name), path.join(support, name));
  }
  const runtimeBin = path.join(root, 'app', 'runtime', 'bin');
  fs.mkdirSync(runtimeBin, { recursive: true });
  const record = path.join(root, 'record.log');
  script(path.join(runtimeBin, 'openclaw'), `echo "openclaw $*" >> '${record}'\n` +
    `node -e 'const f=process.argv[1];const d=JSON.parse(require("fs").readFileSync(f,"utf8"));delete d.bogus;require("fs").writeFileSync(f,JSON.stringify(d))' "$OPENCLAW_HOME/.openclaw/openclaw.json"\n`);
  const appimage = path.join(root, 'Tidaro.AppImage');
  script(appimage, `echo "app started MINIMAX_API_KEY=\${MINIMAX_API_KEY-unset}" >> '${record}'\n`);
  const ocHome = path.join(root, 'oc');
  fs.mkdirSync(path.join(ocHome, '.openclaw'), { recursive: true });
  const env = {
    PATH: process.env.PATH, HOME: home, OPENCLAW_HOME: ocHome, APPIMAGE: appimage, TMPDIR: root,
    TIDARO_REPAIR_ASSUME_YES: '1', LANG: 'C.UTF-8',
  };
  return { root, home, support, ocDir: path.join(ocHome, '.openclaw'), record, env };
}

function script(file, body) {
  fs.writeFileSync(file, `#!/bin/sh\n${body}`, { mode: 0o755 });
}

function run(w, name, extraEnv = {}) {
  const r = spawnSync('bash', [path.join(w.support, name)], { env: { ...w.env, ...extraEnv }, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8' });
  return { code: r.status, out: r.stdout + r.stderr };
}

const recorded = (w) => (fs.existsSync(w.record) ? fs.readFileSync(w.record, 'utf8') : '');

// Waits for the detached fake AppImage to write its line.
async function waitForRecord(w, text) {
  for (let i = 0; i < 200 && !recorded(w).includes(text); i++) await new Promise((r) => setTimeout(r, 25));
  return recorded(w);
}

// The one backup folder a run made on the desktop.
function backupOf(w, action) {
  const dirs = fs.readdirSync(path.join(w.home, 'Desktop')).filter((d) => d.startsWith(`tidaro-backup-${action}-`));
  assert.equal(dirs.length, 1, `one backup folder for ${action}: ${dirs}`);
  const dir = path.join(w.home, 'Desktop', dirs[0]);
  assert.equal(fs.statSync(dir).mode & 0o777, 0o700);
  return dir;
}
const inBackup = (dir, file) => path.join(dir, file);

// A process that looks like a gateway (its command line holds "openclaw.mjs gateway").
function fakeGateway(w) {
  const entry = path.join(w.root, 'openclaw.mjs');
  fs.writeFileSync(entry, 'setInterval(() => {}, 1000);\n');
  const child = spawn(process.execPath, [entry, 'gateway', 'run'], { stdio: 'ignore' });
  children.push(child);
  return child;
}
const alive = (pid) => {
  try {
    return !/^\S+ \(.*\) Z/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
};

test('restart ends the gateway processes, leaves other processes, and starts the app again', async () => {
  const w = world();
  const gw = fakeGateway(w);
  const other = spawn(process.execPath, ['-e', 'setInterval(() => {}, 1000)'], { stdio: 'ignore' });
  children.push(other);
  await new Promise((r) => setTimeout(r, 200));
  const r = run(w, 'fix-gateway-restart.sh');
  assert.equal(r.code, 0, r.out);
  assert.match(r.out, new RegExp(`结束 Gateway 进程 ${gw.pid}`));
  await new Promise((resolve) => (gw.exitCode !== null || gw.signalCode ? resolve() : gw.once('exit', resolve)));
  assert.ok(alive(other.pid), 'a process that is not a gateway keeps running');
  assert.match(await waitForRecord(w, 'app started'), /app started/);
  assert.deepEqual(fs.readdirSync(path.join(w.home, 'Desktop')), [], 'nothing changed, nothing backed up');
});

test('medium backs up and removes the runtime state and keeps the configuration', () => {
  const w = world();
  const config = '{"gateway":{"auth":{"token":"t0k3n"}}}';
  fs.writeFileSync(path.join(w.ocDir, 'openclaw.json'), config);
  fs.writeFileSync(path.join(w.ocDir, 'gateway.lock'), 'lock');
  fs.mkdirSync(path.join(w.ocDir, 'agents', 'main'), { recursive: true });
  fs.writeFileSync(path.join(w.ocDir, 'agents', 'main', 'session.lock'), 'x');
  fs.writeFileSync(path.join(w.ocDir, 'agents', 'main', 'notes.md'), 'keep');
  fs.mkdirSync(path.join(w.home, '.tidaro', 'chrome-bridge'), { recursive: true });
  fs.writeFileSync(path.join(w.home, '.tidaro', 'chrome-bridge', 'bridge.json'), '{"pid":1}');

  const r = run(w, 'fix-gateway-medium.sh');
  assert.equal(r.code, 0, r.out);
  for (const gone of [path.join(w.ocDir, 'gateway.lock'), path.join(w.ocDir, 'agents', 'main', 'session.lock'),
    path.join(w.home, '.tidaro', 'chrome-bridge', 'bridge.json')]) {
    assert.ok(!fs.existsSync(gone), `${gone} removed`);
  }
  assert.equal(fs.readFileSync(path.join(w.ocDir, 'openclaw.json'), 'utf8'), config);
  assert.equal(fs.readFileSync(path.join(w.ocDir, 'agents', 'main', 'notes.md'), 'utf8'), 'keep');
  const backup = backupOf(w, 'medium');
  assert.equal(fs.readFileSync(inBackup(backup, path.join(w.ocDir, 'gateway.lock')), 'utf8'), 'lock');
  assert.equal(fs.readFileSync(inBackup(backup, path.join(w.home, '.tidaro', 'chrome-bridge', 'bridge.json')), 'utf8'), '{"pid":1}');
});

test('severe keeps a copy of the whole OpenClaw home and rebuilds the configuration with the same token', () => {
  const w = world();
  const old = { gateway: { auth: { token: 'keep-me-123' } }, agents: { list: [{ id: 'bot1' }] }, broken: true };
  fs.writeFileSync(path.join(w.ocDir, 'openclaw.json'), JSON.stringify(old), { mode: 0o600 });
  fs.mkdirSync(path.join(w.ocDir, 'workspace', 'bot1'), { recursive: true });
  fs.writeFileSync(path.join(w.ocDir, 'workspace', 'bot1', 'IDENTITY.md'), '# bot1');

  const r = run(w, 'fix-gateway-severe.sh');
  assert.equal(r.code, 0, r.out);
  const rebuilt = JSON.parse(fs.readFileSync(path.join(w.ocDir, 'openclaw.json'), 'utf8'));
  assert.equal(rebuilt.gateway.auth.token, 'keep-me-123');
  assert.equal(rebuilt.agents, undefined);
  assert.equal(fs.statSync(path.join(w.ocDir, 'openclaw.json')).mode & 0o777, 0o600);
  assert.equal(fs.readFileSync(path.join(w.ocDir, 'workspace', 'bot1', 'IDENTITY.md'), 'utf8'), '# bot1');
  const backup = backupOf(w, 'severe');
  assert.deepEqual(JSON.parse(fs.readFileSync(inBackup(backup, path.join(w.ocDir, 'openclaw.json')), 'utf8')), old);
  assert.ok(fs.existsSync(inBackup(backup, path.join(w.ocDir, 'workspace', 'bot1', 'IDENTITY.md'))));
});

test('severe without a yes changes nothing', () => {
  const w = world();
  fs.writeFileSync(path.join(w.ocDir, 'openclaw.json'), '{"agents":{}}');
  const r = run(w, 'fix-gateway-severe.sh', { TIDARO_REPAIR_ASSUME_YES: '' });
  assert.equal(r.code, 0, r.out);
  assert.match(r.out, /已取消/);
  assert.equal(fs.readFileSync(path.join(w.ocDir, 'openclaw.json'), 'utf8'), '{"agents":{}}');
  assert.deepEqual(fs.readdirSync(path.join(w.home, 'Desktop')), []);
  assert.equal(recorded(w), '');
});

test('config backs up openclaw.json before the doctor removes the unknown field', () => {
  const w = world();
  const before = '{"gateway":{"port":18789},"bogus":1}';
  fs.writeFileSync(path.join(w.ocDir, 'openclaw.json'), before);
  const r = run(w, 'fix-openclaw-config.sh');
  assert.equal(r.code, 0, r.out);
  assert.match(recorded(w), /openclaw doctor --fix/);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(w.ocDir, 'openclaw.json'), 'utf8')), { gateway: { port: 18789 } });
  assert.equal(fs.readFileSync(inBackup(backupOf(w, 'config'), path.join(w.ocDir, 'openclaw.json')), 'utf8'), before);
});

test('key401 comments out MINIMAX_API_KEY, keeps the original, and starts the app without the variable', async () => {
  const w = world();
  const bashrc = 'alias ll="ls -l"\nexport MINIMAX_API_KEY=sk-old-key\n';
  fs.writeFileSync(path.join(w.home, '.bashrc'), bashrc, { mode: 0o640 });
  fs.writeFileSync(path.join(w.home, '.profile'), 'PATH=$PATH:/opt\n');
  const r = run(w, 'fix-minimax-401-key.sh', { MINIMAX_API_KEY: 'sk-old-key' });
  assert.equal(r.code, 0, r.out);
  const now = fs.readFileSync(path.join(w.home, '.bashrc'), 'utf8');
  assert.match(now, /^alias ll="ls -l"$/m);
  assert.match(now, /^# 汐朵修复已停用: export MINIMAX_API_KEY=sk-old-key$/m);
  assert.equal(fs.statSync(path.join(w.home, '.bashrc')).mode & 0o777, 0o640);
  const backup = backupOf(w, 'key401');
  assert.equal(fs.readFileSync(inBackup(backup, path.join(w.home, '.bashrc')), 'utf8'), bashrc);
  assert.ok(!fs.existsSync(inBackup(backup, path.join(w.home, '.profile'))), 'an untouched file is not copied');
  assert.match(await waitForRecord(w, 'app started'), /app started MINIMAX_API_KEY=unset/);
});

test('leftover backs up and removes the user service and the npm package and ends a foreign gateway', async () => {
  const w = world();
  const unit = path.join(w.home, '.config', 'systemd', 'user', 'openclaw.service');
  fs.mkdirSync(path.dirname(unit), { recursive: true });
  fs.writeFileSync(unit, '[Service]\nExecStart=/usr/bin/openclaw gateway\n');
  const npmRoot = path.join(w.root, 'npm-global');
  fs.mkdirSync(path.join(npmRoot, 'openclaw'), { recursive: true });
  fs.writeFileSync(path.join(npmRoot, 'openclaw', 'package.json'), '{"name":"openclaw"}');
  const bin = path.join(w.root, 'bin');
  fs.mkdirSync(bin);
  script(path.join(bin, 'npm'), `echo "npm $*" >> '${w.record}'\n[ "$1" = root ] && echo '${npmRoot}'\nexit 0\n`);
  script(path.join(bin, 'systemctl'), `echo "systemctl $*" >> '${w.record}'\n`);
  const gw = fakeGateway(w);
  await new Promise((r) => setTimeout(r, 200));

  const r = run(w, 'fix-openclaw-leftover.sh', { PATH: `${bin}:${process.env.PATH}` });
  assert.equal(r.code, 0, r.out);
  assert.ok(!fs.existsSync(unit));
  assert.ok(!fs.existsSync(path.join(npmRoot, 'openclaw')));
  const log = recorded(w);
  assert.match(log, /systemctl --user disable openclaw\n/);
  assert.match(log, /npm uninstall -g openclaw/);
  const backup = backupOf(w, 'leftover');
  assert.match(fs.readFileSync(inBackup(backup, unit), 'utf8'), /ExecStart/);
  assert.ok(fs.existsSync(inBackup(backup, path.join(npmRoot, 'openclaw', 'package.json'))));
  await new Promise((resolve) => (gw.exitCode !== null || gw.signalCode ? resolve() : gw.once('exit', resolve)));
});
