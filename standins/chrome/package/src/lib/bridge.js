// The bridge: a long-running process that records itself in bridge.json ({pid, version, ...}) and
// keeps running until SIGTERM or SIGINT, when it removes bridge.json (if the file still names it)
// and exits 0. It talks to no browser.
//
// Control "bridge": {"version": text | null (null: no "version" key) | any JSON value,
//                    "ignoreTerm": true (SIGTERM is noted and ignored), "writeDelayMs": N}
import fs from 'node:fs';
import { control, note, sleep } from './control.js';
import { CLI_PATH, PACKAGE_DIR, bridgeFile, packageVersion, readBridgeFile, writeBridgeFile } from './paths.js';

export async function runBridge() {
  const c = control('bridge');
  const stop = (signal) => {
    note({ event: 'signal', signal, ignored: c.ignoreTerm === true && signal === 'SIGTERM' });
    if (c.ignoreTerm === true && signal === 'SIGTERM') return;
    if (readBridgeFile()?.pid === process.pid) {
      try {
        fs.unlinkSync(bridgeFile());
      } catch {
        /* already gone */
      }
    }
    process.exit(0);
  };
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));
  // Stay alive: the bridge has no socket of its own to keep the event loop busy.
  setInterval(() => {}, 1 << 30);

  if (Number(c.writeDelayMs) > 0) await sleep(Number(c.writeDelayMs));
  const record = { pid: process.pid, version: packageVersion(), startedAt: new Date().toISOString(), packageDir: PACKAGE_DIR, script: CLI_PATH };
  if (Object.hasOwn(c, 'version')) {
    if (c.version === null) delete record.version;
    else record.version = c.version;
  }
  writeBridgeFile(record);
  note({ event: 'bridge-ready', file: bridgeFile(), version: record.version ?? null });
  return new Promise(() => {});
}
