#!/usr/bin/env bash
# Runs one command inside private network, process and mount namespaces with its own X server and
# a fresh TMPDIR, so that nothing it starts can reach the user's session, ports or processes.
# Everything started here (Xvfb, WebKitWebDriver, stand-ins, the app) dies with the namespace's
# first process, this script. The end-to-end tests and the benchmarks run through it.
#
#   scripts/in-namespace.sh COMMAND [ARG ...]
#
# Needs root ('unshare --net --pid --mount' needs CAP_SYS_ADMIN). The command finds the markers
# TIDARO_NS_OUTER_* / TIDARO_NS_INNER_PIDNS in its environment (tests/e2e/harness/guard.mjs checks
# them before starting anything). TIDARO_NS_KEEP=1 keeps the temporary directory for inspection.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
self="$here/$(basename "${BASH_SOURCE[0]}")"

die() { echo "in-namespace.sh: $*" >&2; exit 2; }

if [ "${TIDARO_NS_OUTER_PIDNS:-}" = "" ] || [ "$(readlink /proc/self/ns/pid)" = "${TIDARO_NS_OUTER_PIDNS}" ]; then
  # ---- outside: check the tools, record where we come from, enter the namespaces ----
  [ "$#" -gt 0 ] || die "usage: $0 COMMAND [ARG ...]"
  [ "$(id -u)" -eq 0 ] || die "must run as root: 'unshare --net --pid --mount' needs CAP_SYS_ADMIN (try: sudo $0 $*)"
  for tool in unshare ip Xvfb WebKitWebDriver node mount; do
    command -v "$tool" >/dev/null 2>&1 || die "'$tool' not found (run scripts/setup)"
  done
  TIDARO_NS_OUTER_PIDNS="$(readlink /proc/self/ns/pid)"
  TIDARO_NS_OUTER_NETNS="$(readlink /proc/self/ns/net)"
  TIDARO_NS_OUTER_MNTNS="$(readlink /proc/self/ns/mnt)"
  export TIDARO_NS_OUTER_PIDNS TIDARO_NS_OUTER_NETNS TIDARO_NS_OUTER_MNTNS
  # /tmp/.X11-unix must exist as a mount point; creating the standard directory is harmless.
  [ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
  exec unshare --net --pid --fork --kill-child --mount-proc --mount --propagation private -- bash "$self" "$@"
fi

# ---- inside the fresh namespaces (this shell is pid 1 of the new pid namespace) ----
[ "$$" -eq 1 ] || die "expected to be the first process of the new pid namespace"
[ "$(readlink /proc/self/ns/net)" != "$TIDARO_NS_OUTER_NETNS" ] || die "network namespace was not separated"
[ "$(readlink /proc/self/ns/mnt)" != "$TIDARO_NS_OUTER_MNTNS" ] || die "mount namespace was not separated"
TIDARO_NS_INNER_PIDNS="$(readlink /proc/self/ns/pid)"
export TIDARO_NS_INNER_PIDNS

ip link set lo up

# A private X socket directory (Xvfb runs with -nolock, so nothing lands in the shared /tmp).
mount -t tmpfs -o mode=1777,size=1m tmpfs /tmp/.X11-unix

# A fresh TMPDIR on its own tmpfs; the (then empty) directory is removed on the way out.
work="$(mktemp -d "${TMPDIR:-/tmp}/tidaro-ns.XXXXXX")"
mount -t tmpfs -o mode=0755 tmpfs "$work"
cleanup() {
  if [ "${TIDARO_NS_KEEP:-}" = "1" ]; then
    echo "in-namespace.sh: TIDARO_NS_KEEP=1: copying $work to ${work}.kept" >&2
    cp -a "$work" "${work}.kept" 2>/dev/null || true
  fi
  umount -l "$work" 2>/dev/null || true
  rmdir "$work" 2>/dev/null || true
}
trap cleanup EXIT
export TMPDIR="$work"
mkdir -m 0700 "$work/xdg-runtime"
export XDG_RUNTIME_DIR="$work/xdg-runtime"

# X server: let it choose the display and tell us through a file descriptor.
Xvfb -displayfd 3 -nolock -nolisten tcp -screen 0 1920x1080x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; die "Xvfb exited"; }
  sleep 0.05
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; die "Xvfb did not report its display"; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"

export WEBKIT_DISABLE_COMPOSITING_MODE=1
export NO_AT_BRIDGE=1
export GTK_A11Y=none
export GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS SELENIUM_REMOTE_URL SELENIUM_SERVER_JAR

status=0
"$@" || status=$?
exit "$status"
