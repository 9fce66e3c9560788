#!/usr/bin/env node
// Stand-in for the OpenClaw program (development and tests only): the agent gateway on 127.0.0.1 and
// the command lines the application runs (agents, mcp, doctor). See standins/README.md.
import fs from 'node:fs';
import { cliControl, parseArgs, runCli, USAGE, UsageError } from './lib/cli.mjs';
import { Control } from './lib/control.mjs';
import { DEFAULT_PORT, Gateway, HOST } from './lib/gateway.mjs';
import { configPath, openclawHome } from './lib/home.mjs';

function log(msg) {
  process.stdout.write(`${new Date().toISOString()} [gateway] ${msg}\n`);
}

async function runGateway(argv) {
  let parsed;
  try {
    parsed = parseArgs(argv);
  } catch (e) {
    if (!(e instanceof UsageError)) throw e;
    process.stderr.write(`${e.message}\n${USAGE}`);
    return 1;
  }
  const { positionals, flags } = parsed;
  const action = positionals[1] ?? 'run';
  if (action !== 'run') {
    process.stderr.write(`unknown gateway action: ${action}\n`);
    return 1;
  }
  const cc = cliControl('gateway');
  if (Number(cc.delayMs) > 0) await new Promise((r) => setTimeout(r, Number(cc.delayMs)));
  if (cc.exitCode) {
    process.stderr.write(cc.stderr ?? 'gateway failed to start\n');
    return Number(cc.exitCode);
  }
  const bind = flags['--bind'];
  if (bind !== undefined && !['loopback', HOST, 'localhost'].includes(bind)) {
    process.stderr.write(`refusing --bind ${bind}: this gateway listens on ${HOST} only\n`);
    return 1;
  }
  const portText = flags['--port'] ?? process.env.OPENCLAW_GATEWAY_PORT ?? String(DEFAULT_PORT);
  const port = Number(portText);
  if (!/^\d+$/.test(String(portText)) || port > 65535) {
    process.stderr.write(`invalid port: ${portText}\n`);
    return 1;
  }
  const home = openclawHome();
  if (!fs.existsSync(configPath(home)) && !flags['--allow-unconfigured']) {
    process.stderr.write(`no configuration at ${configPath(home)}; pass --allow-unconfigured to start anyway\n`);
    return 1;
  }
  const gateway = new Gateway({
    home,
    port,
    control: new Control(),
    log,
    controlEndpoints: process.env.OPENCLAW_STANDIN_NO_CONTROL !== '1',
  });
  try {
    await gateway.listen();
  } catch (e) {
    process.stderr.write(e.code === 'EADDRINUSE' ? `${HOST}:${port} is already in use\n` : `listen failed: ${e.message}\n`);
    return 1;
  }
  log(`listening on ws://${HOST}:${gateway.port} (pid ${process.pid}, home ${home})`);
  await new Promise((resolve) => {
    let stopping = false;
    const stop = (sig) => {
      if (stopping) return;
      stopping = true;
      log(`${sig}: closing connections`);
      gateway.stop().then(resolve, resolve);
    };
    process.on('SIGTERM', () => stop('SIGTERM'));
    process.on('SIGINT', () => stop('SIGINT'));
  });
  log('stopped');
  // Nothing should be left, but a forgotten handle must not keep a stopped gateway alive.
  setTimeout(() => process.exit(0), 200).unref();
  return 0;
}

async function main(argv) {
  if (argv[0] === 'gateway') return runGateway(argv);
  if (argv.length === 0) {
    process.stderr.write(USAGE);
    return 1;
  }
  return runCli(argv);
}

main(process.argv.slice(2)).then(
  (code) => {
    process.exitCode = code;
  },
  (e) => {
    process.stderr.write(`${e.stack ?? e}\n`);
    process.exitCode = 1;
  },
);
