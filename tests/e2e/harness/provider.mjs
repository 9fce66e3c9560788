// The stand-in AI provider (standins/provider) for end-to-end tests: one process per start, on a
// free loopback port inside the test's namespace.
//
//   const provider = await startProvider();
//   // the app is given `${provider.url}/v1` as a custom provider's base URL
//   const seen = await provider.requests({ endpoint: 'models' });
//   await provider.stop();
//
// stopProviders() (for after() hooks) stops every provider this file started and nothing else.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { assertConfined } from './guard.mjs';
import { waitFor, withTimeout } from './wait.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const script = path.join(repoRoot, 'standins', 'provider', 'server.mjs');
const LISTENING = /provider: listening on (http:\/\/127\.0\.0\.1:\d+)/;

const running = new Set();

export async function startProvider() {
  assertConfined();
  const child = spawn(process.execPath, [script, '--port', '0', '--quiet'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.setEncoding('utf8');
  child.stderr.setEncoding('utf8');
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const alive = () => child.exitCode === null && child.signalCode === null;

  const provider = {
    url: null,
    /** Requests received, in order; `endpoint` is "models" or "video". */
    async requests({ endpoint } = {}) {
      const res = await fetch(`${provider.url}/__requests${endpoint ? `?endpoint=${endpoint}` : ''}`);
      return res.json();
    },
    async stop() {
      if (!running.has(provider)) return;
      running.delete(provider);
      if (alive()) {
        child.kill('SIGTERM');
        await withTimeout(exited, 10000, 'provider end').catch(() => alive() && child.kill('SIGKILL'));
      }
    },
  };
  running.add(provider);
  try {
    const match = await waitFor(
      () => {
        if (!alive()) throw new Error(`provider exited:\n${output}`);
        return LISTENING.exec(output);
      },
      { timeout: 15000, message: 'provider listening' },
    );
    provider.url = match[1];
  } catch (e) {
    await provider.stop();
    throw e;
  }
  return provider;
}

export async function stopProviders() {
  await Promise.all([...running].map((p) => p.stop()));
}
