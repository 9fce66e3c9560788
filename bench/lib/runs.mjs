// The outer loop of the benchmarks that start the app: `runs` runs one after another, a line per
// run on standard error, the stand-ins stopped at the end whatever happened, and the results as
// JSON to `out` (or standard output).
import { writeFileSync } from 'node:fs';

/** `results.results` gets each run's answer of `oneRun(run)`; `describe(res)` is its line. */
export async function runAll({ results, runs, oneRun, describe, out, stop }) {
  results.results = [];
  try {
    for (let r = 1; r <= runs; r++) {
      const res = await oneRun(r);
      results.results.push(res);
      process.stderr.write(`  run ${r}/${runs}: ${describe(res)}\n`);
    }
  } finally {
    for (const s of stop) await s();
  }
  const json = JSON.stringify(results, null, 2);
  if (out) writeFileSync(out, json);
  else process.stdout.write(json + '\n');
}
