#!/usr/bin/env node
// Local cloud service for development and tests: REST API, the cloud socket
// at /ws and the /__control/ surface, all in memory, on 127.0.0.1 only.
//
//   node standins/cloud/server.mjs [--seed] [--port N] [--quiet]
//   environment: TIDARO_CLOUD_PORT (default 18800); --port 0 picks a free port.

import { pathToFileURL } from 'node:url';
import { createApp } from './app.mjs';
import { seedDemo } from './seed.mjs';

export const DEFAULT_PORT = 18800;

export function parseArgs(argv, env = process.env) {
  const opts = { seed: false, quiet: false, port: DEFAULT_PORT };
  if (env.TIDARO_CLOUD_PORT !== undefined && env.TIDARO_CLOUD_PORT !== '') opts.port = Number(env.TIDARO_CLOUD_PORT);
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--seed') opts.seed = true;
    else if (a === '--quiet') opts.quiet = true;
    else if (a === '--port') opts.port = Number(argv[++i]);
    else if (a.startsWith('--port=')) opts.port = Number(a.slice(7));
    else throw new Error(`unknown argument: ${a}`);
  }
  if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) throw new Error('invalid port');
  return opts;
}

/** Starts the service; resolves to {server, store, hub, port, url, close}. */
export async function startCloud({ port = DEFAULT_PORT, seed = false, logger = () => {} } = {}) {
  const app = createApp({ logger });
  if (seed) seedDemo(app.store);
  await new Promise((resolve, reject) => {
    app.server.once('error', reject);
    app.server.listen(port, '127.0.0.1', () => {
      app.server.off('error', reject);
      resolve();
    });
  });
  const actual = app.server.address().port;
  const close = () => new Promise((resolve) => {
    app.hub.closeAll();
    app.server.closeAllConnections?.();
    app.server.close(() => resolve());
  });
  return { ...app, port: actual, url: `http://127.0.0.1:${actual}`, close };
}

async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (err) {
    console.error(`cloud: ${err.message}`);
    process.exit(2);
  }
  const stamp = () => new Date().toISOString();
  const logger = opts.quiet ? () => {} : (line) => console.log(`${stamp()} ${line}`);
  let cloud;
  try {
    cloud = await startCloud({ port: opts.port, seed: opts.seed, logger });
  } catch (err) {
    console.error(`cloud: cannot listen on 127.0.0.1:${opts.port}: ${err.message}`);
    process.exit(1);
  }
  console.log(`cloud: listening on ${cloud.url} (socket ws://127.0.0.1:${cloud.port}/ws)`);
  if (opts.seed) {
    const d = cloud.store.demo;
    // Test data only: these credentials exist in this in-memory stand-in and nowhere else.
    console.log(`cloud: demo account  user "${d.username}"  password "${d.password}"  id ${d.user_id}  phone ${d.phone}`);
    console.log(`cloud: verification codes are "${cloud.store.fixedCode}"; invite codes ${[...cloud.store.inviteCodes].join(', ')}`);
  }
  const stop = () => cloud.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) main();
