// The command line of the benchmarks that drive a screen of the app through the end-to-end harness
// (bench/*_bench.mjs): --build BUILD (required), --runs, --out and the two memory sample points,
// beside each script's own options; the harness is loaded once TIDARO_BUILD_DIR names the build.
//
//   const { opt, runs, early, total, harness } = await screenArgs({ opens: { type: 'string', default: '20' } });
import path from 'node:path';
import { parseArgs } from 'node:util';

export async function screenArgs(options = {}, { memoryEarly = '10', memoryTotal = '100' } = {}) {
  const { values: opt } = parseArgs({
    options: {
      build: { type: 'string' },
      runs: { type: 'string', default: '3' },
      'memory-early': { type: 'string', default: memoryEarly },
      'memory-total': { type: 'string', default: memoryTotal },
      out: { type: 'string' },
      ...options,
    },
  });
  if (!opt.build) throw new Error('--build BUILD is required');
  process.env.TIDARO_BUILD_DIR = path.resolve(opt.build);
  const harness = await import('../../tests/e2e/harness/index.mjs');
  return { opt, runs: Number(opt.runs), early: Number(opt['memory-early']), total: Number(opt['memory-total']), harness };
}
