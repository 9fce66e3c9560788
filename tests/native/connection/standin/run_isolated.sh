#!/bin/sh
# Runs a test binary inside a private network, process and mount namespace, so port 18789 is the
# test's alone and everything it starts ends with it. Usage: run_isolated.sh <binary> [args...]
set -eu
if [ "${CONNECTION_IT_INSIDE:-}" != 1 ]; then
  command -v unshare >/dev/null 2>&1 || { echo "unshare not available: skipping" >&2; exit 77; }
  command -v node >/dev/null 2>&1 || { echo "node not available: skipping" >&2; exit 77; }
  CONNECTION_IT_INSIDE=1 exec unshare --net --pid --fork --mount-proc --mount "$0" "$@" || exit 77
fi
ip link set lo up
exec "$@"
