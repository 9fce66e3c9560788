#!/bin/sh
# Runs the supervisor's integration tests inside a private network and process namespace, so
# port 18789 is ours alone and pgrep/lsof/kill see only the processes the tests start.
# Usage: run.sh <supervisor_integration binary> [gtest args...]
set -eu
if [ "${SUPERVISOR_IT_INSIDE:-}" != 1 ]; then
  if ! command -v unshare >/dev/null 2>&1; then
    echo "unshare not available: skipping" >&2
    exit 77
  fi
  SUPERVISOR_NODE=$(command -v node) || { echo "node not available: skipping" >&2; exit 77; }
  export SUPERVISOR_NODE
  SUPERVISOR_IT_INSIDE=1 exec unshare --net --pid --fork --mount-proc --mount "$0" "$@" || exit 77
fi
ip link set lo up
exec "$@"
