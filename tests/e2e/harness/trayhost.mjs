// A tray host on the test's X display (tray_host.cpp, built as <build>/tests/e2e/e2e_tray_host):
// while it runs, the app finds a tray to hide its window to. Without it the display has none.
//
//   const host = await startTrayHost();
//   ...
//   await host.stop();
import { spawn } from 'node:child_process';
import path from 'node:path';

import { assertConfined } from './guard.mjs';
import { buildDir } from './paths.mjs';
import { waitFor, withTimeout } from './wait.mjs';

export async function startTrayHost() {
  assertConfined();
  const child = spawn(path.join(buildDir(), 'tests', 'e2e', 'e2e_tray_host'), [], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.setEncoding('utf8').on('data', (d) => (output += d));
  child.stderr.setEncoding('utf8').on('data', (d) => (output += d));
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const stop = async () => {
    if (child.exitCode !== null || child.signalCode !== null) return;
    child.kill('SIGTERM');
    await withTimeout(exited, 5000, 'tray host end').catch(() => child.kill('SIGKILL'));
  };
  try {
    await waitFor(
      () => {
        if (child.exitCode !== null) throw new Error(`tray host exited: ${output}`);
        return output.includes('ready');
      },
      { timeout: 10000, message: 'tray host ready' },
    );
  } catch (e) {
    await stop();
    throw e;
  }
  return { stop };
}
