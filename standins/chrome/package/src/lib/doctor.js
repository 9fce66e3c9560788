// "doctor": makes sure a bridge of this package's version runs. A live bridge of this script and
// version is left alone; otherwise a new bridge is started in a session of its own (it outlives the
// doctor) and the doctor waits until bridge.json names it. It signals no process.
//
// Control "doctor": {"exitCode": N, "stderr": text (fail at once, start nothing),
//                    "startBridge": false (report success, start nothing), "delayMs": N, "hang": true}
import { spawn } from 'node:child_process';
import { control, note, sleep } from './control.js';
import { CLI_PATH, PACKAGE_DIR, bridgeFile, isOwnBridge, packageVersion, readBridgeFile } from './paths.js';

const READY_TIMEOUT_MS = 30000;

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (e) {
    return e.code === 'EPERM';
  }
}

export async function runDoctor() {
  const c = control('doctor');
  if (Number(c.delayMs) > 0) await sleep(Number(c.delayMs));
  if (c.hang === true) await new Promise(() => setInterval(() => {}, 1 << 30));
  if (c.exitCode) {
    process.stderr.write(c.stderr ?? 'doctor: failed (stand-in control)\n');
    return Number(c.exitCode);
  }
  const version = packageVersion();
  process.stdout.write(`tidaro-chrome ${version} (${PACKAGE_DIR})\n`);
  if (c.startBridge === false) {
    process.stdout.write('bridge: not started (stand-in control)\n');
    return 0;
  }

  const current = readBridgeFile();
  if (Number.isInteger(current?.pid) && current.pid > 0 && alive(current.pid) && isOwnBridge(current.pid) && current.version === version) {
    process.stdout.write(`bridge: already running (pid ${current.pid}, version ${version})\n`);
    return 0;
  }

  const child = spawn(process.execPath, [CLI_PATH, 'bridge'], { cwd: PACKAGE_DIR, detached: true, stdio: 'ignore' });
  child.unref();
  note({ event: 'bridge-spawned', bridgePid: child.pid });
  const deadline = Date.now() + READY_TIMEOUT_MS;
  while (Date.now() < deadline) {
    if (readBridgeFile()?.pid === child.pid) {
      process.stdout.write(`bridge: running (pid ${child.pid}, version ${version}, ${bridgeFile()})\n`);
      return 0;
    }
    if (child.exitCode !== null || child.signalCode !== null) break;
    await sleep(50);
  }
  process.stderr.write(`bridge: did not come up (pid ${child.pid})\n`);
  if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  return 1;
}
