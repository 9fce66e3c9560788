// Profiles start-up: runs the program under `perf record -g` from exec until its first contentful
// paint, then stops it. Run inside scripts/in-namespace.sh:
//
//   node bench/profile_startup.mjs --binary PATH --browser tidaro|tidaro-bare --out FILE.perf.data
//
// Prints the first paint time; read the profile with `perf report -i FILE.perf.data`.
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { launch, waitFor } from './lib/launch.mjs';

const { values: opt } = parseArgs({
  options: { binary: { type: 'string' }, browser: { type: 'string' }, out: { type: 'string' } },
});
const out = path.resolve(opt.out);
const run = await launch({
  binary: path.resolve(opt.binary),
  browserName: opt.browser,
  dir: mkdtempSync(path.join(os.tmpdir(), 'startprof-')),
  prefix: ['perf', 'record', '-g', '-F', '4000', '-o', out, '--'],
});
try {
  const paint = await waitFor(
    () =>
      run.driver.executeScript(
        `const f = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
         return f ? { timeOrigin: performance.timeOrigin, fcp: f.startTime } : null;`,
      ),
    { timeout: 30000, interval: 20, message: 'first contentful paint' },
  );
  process.stderr.write(
    `navigation at ${(paint.timeOrigin - run.execMs).toFixed(0)} ms, first paint at ${(paint.timeOrigin + paint.fcp - run.execMs).toFixed(0)} ms (under perf)\n`,
  );
  // The wrapper became perf (started by us): SIGINT makes it end the program and write its data.
  const { readlinkSync } = await import('node:fs');
  if (readlinkSync(`/proc/${run.pid}/exe`).endsWith('/perf')) process.kill(run.pid, 'SIGINT');
  await waitFor(
    () => {
      try {
        process.kill(run.pid, 0);
        return false;
      } catch {
        return true;
      }
    },
    { timeout: 30000, message: 'perf end' },
  );
} finally {
  await run.stop();
}
