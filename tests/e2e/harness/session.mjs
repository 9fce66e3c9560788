// What every confined start of the app shares, in the end-to-end tests and the benchmarks: an
// environment that points every per-user directory into a fresh home, and a WebKitWebDriver of
// its own on a free loopback port.
import { spawn } from 'node:child_process';
import { closeSync, openSync } from 'node:fs';
import path from 'node:path';
import { freePort } from './http.mjs';

export function freshAppEnv(home, openclawHome, env = {}) {
  return {
    HOME: home,
    OPENCLAW_HOME: openclawHome,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_DATA_HOME: path.join(home, '.local', 'share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_STATE_HOME: path.join(home, '.local', 'state'),
    ...env,
  };
}

// Starts WebKitWebDriver with its output in <dir>/webdriver.log; answers {webdriver, port, wdLog, webdriverExit}.
export async function spawnWebDriver(dir, appEnv) {
  const port = await freePort();
  const wdLog = path.join(dir, 'webdriver.log');
  const wdOut = openSync(wdLog, 'a');
  const webdriver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: ['ignore', wdOut, wdOut],
    env: { ...process.env, ...appEnv },
  });
  closeSync(wdOut);
  const webdriverExit = new Promise((resolve) => webdriver.once('exit', resolve));
  return { webdriver, port, wdLog, webdriverExit };
}
