// Benchmarks start nothing outside the private namespaces of scripts/in-namespace.sh: the same
// check as the end-to-end harness.
import { assertConfined as assertIn, confinementProblem } from '../../tests/e2e/harness/guard.mjs';

export { confinementProblem };

export function assertConfined() {
  assertIn('a benchmark', 'Run it through scripts/in-namespace.sh (scripts/bench does).');
}
