#!/usr/bin/env node
// Local cloud service for development and tests: REST API, the cloud socket
// at /ws and the /__control/ surface, on 127.0.0.1 only.
//
//   node standins/cloud/server.mjs [--seed] [--port N] [--quiet] [--persist | --data DIR] [--reset]
//
//   --port N     default TIDARO_CLOUD_PORT, else 18800; 0 picks a free port
//   --seed       start with the demo data (when no kept data is loaded)
//   --data DIR   keep the data in DIR across restarts (DIR/cloud.json)
//   --persist    keep it in $TIDARO_CLOUD_DATA, else $XDG_DATA_HOME/tidaro-cloud, else ~/.local/share/tidaro-cloud
//   --reset      forget the kept data first
// Without --data or --persist everything lives in memory and is gone at exit.

import { pathToFileURL } from 'node:url';
import { createApp } from './app.mjs';
import { seedDemo } from './seed.mjs';
import { DataDir, defaultDataDir } from './persist.mjs';
import { verifyPassword } from './ids.mjs';

export const DEFAULT_PORT = 18800;

export function parseArgs(argv, env = process.env) {
  const opts = { seed: false, quiet: false, port: DEFAULT_PORT, dataDir: null, reset: false };
  if (env.TIDARO_CLOUD_PORT !== undefined && env.TIDARO_CLOUD_PORT !== '') opts.port = Number(env.TIDARO_CLOUD_PORT);
  const value = (v, name) => {
    if (v === undefined || v === '') throw new Error(`${name} needs a value`);
    return v;
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--seed') opts.seed = true;
    else if (a === '--quiet') opts.quiet = true;
    else if (a === '--reset') opts.reset = true;
    else if (a === '--persist') opts.dataDir = defaultDataDir(env);
    else if (a === '--data') opts.dataDir = value(argv[++i], '--data');
    else if (a.startsWith('--data=')) opts.dataDir = value(a.slice(7), '--data');
    else if (a === '--port') opts.port = Number(argv[++i]);
    else if (a.startsWith('--port=')) opts.port = Number(a.slice(7));
    else throw new Error(`unknown argument: ${a}`);
  }
  if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) throw new Error('invalid port');
  if (opts.reset && !opts.dataDir) throw new Error('--reset needs --data or --persist');
  return opts;
}

/**
 * Starts the service; resolves to {server, store, hub, port, url, data, loaded, close}.
 * `dataDir` keeps the data there (tests pass a temporary folder); without it
 * nothing is written. `data` is the DataDir (or null), `loaded` what loading found.
 */
export async function startCloud({
  port = DEFAULT_PORT, seed = false, logger = () => {}, dataDir = null, reset = false, saveDelayMs = 500,
  warn = (line) => console.error(line),
} = {}) {
  const app = createApp({ logger });
  let data = null;
  let loaded = { status: 'memory' };
  if (dataDir) {
    data = new DataDir(dataDir, { delayMs: saveDelayMs, warn }).open();
    try {
      if (reset) data.clear();
      loaded = data.load(app.store);
    } catch (err) {
      data.close();
      throw err;
    }
    if (loaded.status === 'damaged') warn(`cloud: ${data.file} could not be read (${loaded.reason}); kept as ${loaded.movedTo}, starting afresh`);
  }
  if (seed && loaded.status !== 'loaded') seedDemo(app.store);
  try {
    await new Promise((resolve, reject) => {
      app.server.once('error', reject);
      app.server.listen(port, '127.0.0.1', () => {
        app.server.off('error', reject);
        resolve();
      });
    });
  } catch (err) {
    data?.close();
    throw err;
  }
  if (data) {
    data.watch(app.store);
    data.flush();
    app.store.dataFile = data.file;
  }
  const actual = app.server.address().port;
  let closing = null;
  const close = () => {
    closing ??= new Promise((resolve) => {
      app.hub.closeAll();
      app.server.closeAllConnections?.();
      app.server.close(() => resolve());
      data?.close();
    });
    return closing;
  };
  return { ...app, port: actual, url: `http://127.0.0.1:${actual}`, data, loaded, close };
}

/** The start-up lines: address, where the data lives, the demo account. */
function startupLines(cloud, opts) {
  const lines = [`cloud: listening on ${cloud.url} (socket ws://127.0.0.1:${cloud.port}/ws)`];
  if (cloud.data) {
    const how = { loaded: 'loaded from', missing: 'new, kept in', damaged: 'started afresh, kept in' }[cloud.loaded.status];
    lines.push(`cloud: data ${how} ${cloud.data.file}${opts.reset ? ' (reset)' : ''}`);
  } else {
    lines.push('cloud: data kept in memory only (--persist or --data DIR keeps it)');
  }
  const { store } = cloud;
  const d = store.demo;
  if (d) {
    const user = store.users.get(d.user_id);
    const same = user && verifyPassword(d.password, user.password_hash);
    // Test data only: these credentials exist in this stand-in and nowhere else.
    lines.push(`cloud: demo account  user "${d.username}"  password "${same ? d.password : '(changed since seeding)'}"  phone ${d.phone}  id ${d.user_id}`);
    lines.push(`cloud: verification codes are "${store.fixedCode}"; invite codes ${[...store.inviteCodes].join(', ')}`);
  }
  return lines;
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
    cloud = await startCloud({ port: opts.port, seed: opts.seed, logger, dataDir: opts.dataDir, reset: opts.reset });
  } catch (err) {
    console.error(`cloud: cannot start on 127.0.0.1:${opts.port}: ${err.message}`);
    process.exit(1);
  }
  // One write, so that a reader of the log sees all of it once it sees the first line.
  process.stdout.write(`${startupLines(cloud, opts).join('\n')}\n`);
  const stop = () => cloud.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
  process.on('SIGHUP', stop);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) main();
