#!/usr/bin/env bash
# Runs end-to-end test files, one at a time, inside the private namespaces of
# scripts/in-namespace.sh (its own network, processes, mounts and X server).
#
#   run-in-namespace.sh [FILE.test.mjs ...]     (default: every *.test.mjs beside this script)
#
# Environment: TIDARO_BUILD_DIR (the build directory holding the tidaro binary; required by the
# harness), TIDARO_E2E_KEEP=1 keeps each test's temporary directory for inspection.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
die() { echo "run-in-namespace.sh: $*" >&2; exit 2; }

[ -d "$here/node_modules/selenium-webdriver" ] || die "selenium-webdriver missing: run 'npm ci' in $here (scripts/setup does)"
if [ "$#" -eq 0 ]; then
  set -- "$here"/*.test.mjs
else
  # Paths are given relative to the caller's directory; node runs from this one.
  files=()
  for f in "$@"; do files+=("$(realpath -e -- "$f")") || die "no such test file: $f"; done
  set -- "${files[@]}"
fi

# One file at a time: the application ends other instances of itself.
exec "$here/../../scripts/in-namespace.sh" env --chdir="$here" \
  node --test --test-concurrency=1 --test-timeout="${TIDARO_E2E_FILE_TIMEOUT_MS:-900000}" "$@"
