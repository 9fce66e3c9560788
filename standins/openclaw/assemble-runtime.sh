#!/bin/sh
# Assembles <build_dir>/runtime, the runtime directory that the application finds beside its binary:
#   node/bin/node          the system node, hard-linked when on the same file system, else copied
#                          (never a symbolic link: the application recognises its gateway by /proc/<pid>/exe)
#   openclaw/openclaw.mjs  the gateway stand-in, with openclaw/lib/*.mjs
#   openclaw/node_modules  its packages (ws)
#   bin/openclaw           launcher: runs node/bin/node on openclaw/openclaw.mjs with "$@"
#   tidaro-chrome/         the browser-control stand-in package (standins/chrome/package)
# Idempotent: files that are already up to date are left untouched; other entries of runtime/ are
# not touched.
# Usage: assemble-runtime.sh <build_dir>      (OPENCLAW_RUNTIME_NODE overrides the node program)
set -eu

if [ "$#" -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 <build_dir>" >&2
  exit 2
fi
build=$1
src=$(cd "$(dirname "$0")" && pwd -P)
standins=$(dirname "$src")
mkdir -p "$build"
rt="$(cd "$build" && pwd -P)/runtime"

node_cmd=${OPENCLAW_RUNTIME_NODE:-$(command -v node || true)}
if [ -z "$node_cmd" ]; then
  echo "assemble-runtime: node not found on PATH" >&2
  exit 1
fi
node_src=$(readlink -f "$node_cmd")
if [ ! -f "$node_src" ]; then
  echo "assemble-runtime: $node_src is not a regular file" >&2
  exit 1
fi
ws_src="$standins/node_modules/ws"
if [ ! -f "$ws_src/package.json" ]; then
  echo "assemble-runtime: $ws_src missing (run npm ci in $standins)" >&2
  exit 1
fi

mkdir -p "$rt/node/bin" "$rt/openclaw/lib" "$rt/openclaw/node_modules" "$rt/bin"

# Copies $1 to $2 unless $2 already holds the same bytes; the copy is renamed into place.
sync_file() {
  if [ -f "$2" ] && [ ! -L "$2" ] && cmp -s "$1" "$2"; then
    return 0
  fi
  cp "$1" "$2.tmp.$$"
  chmod "${3:-0644}" "$2.tmp.$$"
  mv -f "$2.tmp.$$" "$2"
}

# node/bin/node: same inode or same bytes → nothing to do.
node_dst="$rt/node/bin/node"
if [ -L "$node_dst" ]; then
  rm -f "$node_dst"
fi
if ! { [ -f "$node_dst" ] && { [ "$node_dst" -ef "$node_src" ] || cmp -s "$node_dst" "$node_src"; }; }; then
  rm -f "$node_dst.tmp.$$"
  if ! ln "$node_src" "$node_dst.tmp.$$" 2>/dev/null; then
    cp "$node_src" "$node_dst.tmp.$$"
    chmod 0755 "$node_dst.tmp.$$"
  fi
  mv -f "$node_dst.tmp.$$" "$node_dst"
fi

# openclaw/: the entry script and its helper modules; modules no longer in the source are removed.
sync_file "$src/openclaw.mjs" "$rt/openclaw/openclaw.mjs" 0755
for f in "$src"/lib/*.mjs; do
  sync_file "$f" "$rt/openclaw/lib/$(basename "$f")"
done
for f in "$rt"/openclaw/lib/*.mjs; do
  [ -e "$f" ] || continue
  [ -f "$src/lib/$(basename "$f")" ] || rm -f "$f"
done

# openclaw/node_modules/ws: replaced as a whole when its package.json differs.
ws_dst="$rt/openclaw/node_modules/ws"
if ! cmp -s "$ws_src/package.json" "$ws_dst/package.json" 2>/dev/null; then
  rm -rf "$ws_dst.tmp.$$"
  cp -R "$ws_src" "$ws_dst.tmp.$$"
  rm -rf "$ws_dst"
  mv "$ws_dst.tmp.$$" "$ws_dst"
fi

# bin/openclaw: exec keeps the gateway's process the runtime node itself.
launcher="$rt/bin/openclaw"
cat >"$launcher.new.$$" <<'EOF'
#!/bin/sh
# Runs the OpenClaw program of this runtime directory with the runtime's own node.
rt=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd -P)
exec "$rt/node/bin/node" "$rt/openclaw/openclaw.mjs" "$@"
EOF
if cmp -s "$launcher.new.$$" "$launcher" && [ -x "$launcher" ]; then
  rm -f "$launcher.new.$$"
else
  chmod 0755 "$launcher.new.$$"
  mv -f "$launcher.new.$$" "$launcher"
fi

# tidaro-chrome/: replaced as a whole when any file differs. A node_modules link that the
# application made inside it (when it registers the package without an installed copy) is kept.
chrome_src="$standins/chrome/package"
chrome_dst="$rt/tidaro-chrome"
if [ -d "$chrome_src" ] && ! diff -r -q -x node_modules "$chrome_src" "$chrome_dst" >/dev/null 2>&1; then
  rm -rf "$chrome_dst.tmp.$$"
  cp -R "$chrome_src" "$chrome_dst.tmp.$$"
  if [ -L "$chrome_dst/node_modules" ] || [ -e "$chrome_dst/node_modules" ]; then
    mv "$chrome_dst/node_modules" "$chrome_dst.tmp.$$/node_modules"
  fi
  rm -rf "$chrome_dst"
  mv "$chrome_dst.tmp.$$" "$chrome_dst"
fi
