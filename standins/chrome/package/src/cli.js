#!/usr/bin/env node
// Entry script of the browser-control package (development stand-in):
//   cli.js doctor                 bring the bridge up (see lib/doctor.js)
//   cli.js bridge                 the bridge itself (started by doctor)
//   cli.js mcp --client <name>    MCP server on standard input and output
//   cli.js --version              the package version
import { runBridge } from './lib/bridge.js';
import { note } from './lib/control.js';
import { runDoctor } from './lib/doctor.js';
import { runMcp } from './lib/mcp.js';
import { packageVersion } from './lib/paths.js';

const USAGE = 'usage: cli.js doctor | cli.js mcp --client <name> | cli.js --version\n';

async function main(args) {
  note({ event: 'start', argv: args, cwd: process.cwd() });
  switch (args[0]) {
    case 'doctor':
      return runDoctor();
    case 'bridge':
      return runBridge();
    case 'mcp':
      return runMcp(args.slice(1));
    case '--version':
    case 'version':
      process.stdout.write(`${packageVersion()}\n`);
      return 0;
    default:
      process.stderr.write(USAGE);
      return 1;
  }
}

main(process.argv.slice(2)).then(
  (code) => process.exit(code),
  (e) => {
    process.stderr.write(`${e.stack ?? e}\n`);
    process.exit(1);
  },
);
