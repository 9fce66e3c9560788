// Helpers of the package's tests: a copy of the package in a temporary directory (as the
// application installs it), a temporary HOME, runs of cli.js, and clean-up of the bridges a test
// started (found in the package's own log, confirmed by their command lines).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SHIPPED = fileURLToPath(new URL('../package', import.meta.url));

export function makeSandbox() {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), 'tidaro-chrome-'));
  const pkg = path.join(base, 'installed', 'tidaro-chrome');
  fs.cpSync(SHIPPED, pkg, { recursive: true });
  const home = path.join(base, 'home');
  fs.mkdirSync(home);
  const logFile = path.join(base, 'chrome.log');
  const controlFile = path.join(base, 'control.json');
  const env = { ...process.env, HOME: home, TIDARO_CHROME_STANDIN_LOG: logFile, TIDARO_CHROME_STANDIN_CONTROL: controlFile };
  const cli = path.join(pkg, 'src', 'cli.js');
  const bridgeJson = path.join(home, '.tidaro', 'chrome-bridge', 'bridge.json');
  const sb = {
    base,
    pkg,
    home,
    env,
    cli,
    bridgeJson,
    setControl: (value) => fs.writeFileSync(controlFile, JSON.stringify(value)),
    log: () => (fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l)) : []),
    readBridge: () => JSON.parse(fs.readFileSync(bridgeJson, 'utf8')),
    /** Runs cli.js to its end with the package directory as working directory. */
    run: (args, { input } = {}) =>
      new Promise((resolve) => {
        const child = spawn(process.execPath, [cli, ...args], { cwd: pkg, env, stdio: ['pipe', 'pipe', 'pipe'] });
        let stdout = '';
        let stderr = '';
        child.stdout.on('data', (d) => (stdout += d));
        child.stderr.on('data', (d) => (stderr += d));
        child.on('exit', (code, signal) => resolve({ code, signal, stdout, stderr }));
        child.stdin.end(input);
      }),
    /** Ends every bridge this sandbox started that still runs, then removes the sandbox. */
    cleanup: async () => {
      for (const e of sb.log().filter((x) => x.event === 'bridge-spawned')) {
        if (isBridgeOf(e.bridgePid, cli)) process.kill(e.bridgePid, 'SIGKILL');
        await waitFor(() => !isBridgeOf(e.bridgePid, cli));
      }
      fs.rmSync(base, { recursive: true, force: true });
    },
  };
  return sb;
}

export function isBridgeOf(pid, cli) {
  try {
    const argv = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
    const state = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]?.[0];
    return argv[1] === cli && argv[2] === 'bridge' && state !== 'Z';
  } catch {
    return false;
  }
}

export async function waitFor(cond, what = 'condition') {
  const deadline = Date.now() + 60000;
  for (;;) {
    const v = await cond();
    if (v) return v;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 25));
  }
}
