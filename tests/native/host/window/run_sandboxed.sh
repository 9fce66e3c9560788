#!/bin/bash
# Runs a program with a display of its own, inside private network, process and mount namespaces
# (loopback up, a private X socket directory and TMPDIR), so nothing it does reaches the real
# session or other tests.
set -euo pipefail
if [[ "${HOST_TEST_SANDBOXED:-}" != 1 ]]; then
  exec unshare --net --pid --fork --mount-proc --mount env HOST_TEST_SANDBOXED=1 "$0" "$@"
fi
ip link set lo up
mount -t tmpfs tmpfs /tmp/.X11-unix 2>/dev/null || { mkdir -p /tmp/.X11-unix && mount -t tmpfs tmpfs /tmp/.X11-unix; }
export TMPDIR
TMPDIR=$(mktemp -d)
export HOME="$TMPDIR/home" XDG_DATA_HOME="$TMPDIR/home/.local/share" XDG_CACHE_HOME="$TMPDIR/home/.cache"
export XDG_RUNTIME_DIR="$TMPDIR/run" WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
Xvfb -displayfd 4 -screen 0 1280x800x24 -nolisten tcp 4>"$TMPDIR/display" 2>/dev/null &
for _ in $(seq 100); do [[ -s "$TMPDIR/display" ]] && break; sleep 0.1; done
DISPLAY=":$(head -n1 "$TMPDIR/display")"
export DISPLAY
exec dbus-run-session -- "$@"
