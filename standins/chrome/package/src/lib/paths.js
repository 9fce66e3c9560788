// Where the package and the bridge's state live. The package directory is the one this script was
// started from (the runtime directory's copy or the installed one), never the working directory.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const CLI_PATH = fileURLToPath(new URL('../cli.js', import.meta.url));
export const PACKAGE_DIR = path.dirname(path.dirname(CLI_PATH));

/** The "version" text of extension/manifest.json; "0.0.0" when the manifest or its text is missing. */
export function packageVersion(dir = PACKAGE_DIR) {
  try {
    const v = JSON.parse(fs.readFileSync(path.join(dir, 'extension', 'manifest.json'), 'utf8'))?.version;
    return typeof v === 'string' ? v : '0.0.0';
  } catch {
    return '0.0.0';
  }
}

/** The application's data directory: `.tidaro` in HOME (or the account's home when HOME is blank). */
export function dataDir(env = process.env) {
  return path.join(env.HOME?.trim() ? env.HOME : os.homedir(), '.tidaro');
}

export function bridgeFile(env = process.env) {
  return path.join(dataDir(env), 'chrome-bridge', 'bridge.json');
}

/** bridge.json as an object, or null when it is missing or does not parse. */
export function readBridgeFile(env = process.env) {
  try {
    const v = JSON.parse(fs.readFileSync(bridgeFile(env), 'utf8'));
    return v !== null && typeof v === 'object' && !Array.isArray(v) ? v : null;
  } catch {
    return null;
  }
}

/** Writes bridge.json through a temporary sibling and a rename; the data directory stays owner-only. */
export function writeBridgeFile(value, env = process.env) {
  const file = bridgeFile(env);
  fs.mkdirSync(dataDir(env), { recursive: true, mode: 0o700 });
  fs.mkdirSync(path.dirname(file), { recursive: true, mode: 0o700 });
  const tmp = `${file}.${process.pid}.tmp`;
  fs.writeFileSync(tmp, `${JSON.stringify(value, null, 2)}\n`, { mode: 0o600 });
  fs.renameSync(tmp, file);
}

/** True when process `pid` runs this package's bridge (its command line names this cli.js and "bridge"). */
export function isOwnBridge(pid) {
  try {
    const argv = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
    return argv[1] === CLI_PATH && argv[2] === 'bridge';
  } catch {
    return false;
  }
}
