// Where the build and the binary under test are.
import { existsSync, realpathSync } from 'node:fs';
import path from 'node:path';

export function buildDir() {
  const dir = process.env.TIDARO_BUILD_DIR;
  if (!dir) throw new Error('TIDARO_BUILD_DIR is not set (CTest sets it to the build directory)');
  return path.resolve(dir);
}

// The binary under test: $TIDARO_APP_BINARY when set (harness development), else <build>/tidaro.
export function appBinary() {
  const bin = process.env.TIDARO_APP_BINARY || path.join(buildDir(), 'tidaro');
  if (!existsSync(bin)) throw new Error(`app binary not found: ${bin}`);
  return realpathSync(bin);
}

export function screensDir() {
  return path.join(buildDir(), 'e2e-screens');
}
