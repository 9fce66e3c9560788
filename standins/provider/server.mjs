#!/usr/bin/env node
// Stand-in AI provider for development and tests: the model list ("…/models") and the video probe
// ("…/v2/video_generation") on 127.0.0.1, answering as the tests choose, with the control routes
// under "/__". See standins/README.md.
//
//   node standins/provider/server.mjs [--port N] [--quiet]   (TIDARO_PROVIDER_PORT, default 18830; 0 = free port)
//   node standins/provider/server.mjs --refused-port          prints a loopback port nobody listens on
import { pathToFileURL } from 'node:url';
import { createProvider } from './lib/app.mjs';
import { refusedPort } from './lib/refused.mjs';

export const DEFAULT_PORT = 18830;

export function parseArgs(argv, env = process.env) {
  const opts = { port: DEFAULT_PORT, quiet: false, refusedPort: false };
  if (env.TIDARO_PROVIDER_PORT) opts.port = Number(env.TIDARO_PROVIDER_PORT);
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--quiet') opts.quiet = true;
    else if (a === '--refused-port') opts.refusedPort = true;
    else if (a === '--port') opts.port = Number(argv[++i]);
    else if (a.startsWith('--port=')) opts.port = Number(a.slice(7));
    else throw new Error(`unknown argument: ${a}`);
  }
  if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) throw new Error('invalid port');
  return opts;
}

/** Starts the provider; resolves to {port, url, settings, requests, close}. */
export async function startProvider({ port = DEFAULT_PORT, log = () => {} } = {}) {
  const provider = createProvider({ log });
  const actual = await provider.listen(port);
  return { ...provider, port: actual, url: `http://127.0.0.1:${actual}` };
}

async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`provider: ${e.message}\n`);
    process.exit(2);
  }
  if (opts.refusedPort) {
    process.stdout.write(`${await refusedPort()}\n`);
    return;
  }
  const log = opts.quiet ? () => {} : (line) => process.stdout.write(`${new Date().toISOString()} provider: ${line}\n`);
  let provider;
  try {
    provider = await startProvider({ port: opts.port, log });
  } catch (e) {
    process.stderr.write(`provider: cannot listen on 127.0.0.1:${opts.port}: ${e.message}\n`);
    process.exit(1);
  }
  const stop = () => provider.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
  process.stdout.write(`provider: listening on ${provider.url}\n`);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) main();
