# Shared by the repair scripts (sourced, not run): where the application and the gateway keep
# their files, the backup folder on the desktop, asking before a change, finding and ending this
# user's gateway processes, and starting the application again.
#
# Every script backs up what it is about to change (copies keep their modes) into one folder on
# the desktop, tidaro-backup-<action>-<time>, readable by this user only, before changing it.
#
# TIDARO_REPAIR_ASSUME_YES=1 answers every question with yes and skips the closing pause (tests).

set -u

SUPPORT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)"
TIDARO_DATA="$HOME/.tidaro"
if [ -n "${OPENCLAW_HOME:-}" ] && [ -n "${OPENCLAW_HOME//[[:space:]]/}" ]; then
  OPENCLAW_DIR="$OPENCLAW_HOME/.openclaw"
else
  OPENCLAW_DIR="$HOME/.openclaw"
fi
OPENCLAW_JSON="$OPENCLAW_DIR/openclaw.json"
GATEWAY_PORT=18789

say() { printf '%s\n' "$*"; }
step() { printf '\n==> %s\n' "$*"; }
warn() { printf '⚠️  %s\n' "$*" >&2; }

assume_yes() { [ "${TIDARO_REPAIR_ASSUME_YES:-}" = 1 ]; }

# confirm "question": true only for an explicit yes.
confirm() {
  assume_yes && return 0
  local answer
  read -r -p "$1 [y/N] " answer || return 1
  [ "$answer" = y ] || [ "$answer" = Y ] || [ "$answer" = yes ]
}

# The closing pause, so that the terminal window stays until the user has read it.
finish() {
  say ""
  say "$1"
  assume_yes || read -r -p "按回车键关闭窗口..." _ || true
}

desktop_dir() {
  local dir=""
  if command -v xdg-user-dir >/dev/null 2>&1; then dir="$(xdg-user-dir DESKTOP 2>/dev/null || true)"; fi
  if [ -z "$dir" ] || [ "$dir" = "$HOME" ]; then
    if [ -d "$HOME/桌面" ]; then dir="$HOME/桌面"; else dir="$HOME/Desktop"; fi
  fi
  printf '%s' "$dir"
}

BACKUP_DIR=""
# Makes the backup folder of this run on first use (mode 0700: copies may hold keys and tokens)
# and sets BACKUP_DIR. Call it in this shell, not in $(…), so that the name stays set.
ensure_backup_dir() {
  [ -n "$BACKUP_DIR" ] && return 0
  local base dir n=1
  base="$(desktop_dir)"
  mkdir -p "$base" || return 1
  dir="$base/tidaro-backup-${REPAIR_ACTION:-repair}-$(date +%Y%m%d-%H%M%S)"
  local candidate="$dir"
  while [ -e "$candidate" ]; do candidate="$dir-$n"; n=$((n + 1)); done
  (umask 077 && mkdir -p "$candidate") || return 1
  BACKUP_DIR="$candidate"
}

# backup PATH...: copies each existing file or folder into the backup folder under its full path
# (links are copied as links). Fails, and the caller stops, when a copy cannot be made.
backup() {
  local path dest
  for path in "$@"; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    ensure_backup_dir || { warn "无法创建备份目录"; return 1; }
    dest="$BACKUP_DIR"
    mkdir -p "$dest$(dirname "$path")" || return 1
    if ! cp -a "$path" "$dest$path"; then
      warn "备份失败: $path"
      return 1
    fi
    say "已备份: $path"
  done
}

# The runtime directory shipped beside these scripts (Node and the gateway program).
runtime_dir() {
  local dir
  for dir in "$SUPPORT_DIR/../runtime" "$SUPPORT_DIR/../lib/tidaro/runtime"; do
    if [ -d "$dir" ]; then (cd "$dir" && pwd -P); return 0; fi
  done
  return 1
}

node_program() {
  local rt
  if rt="$(runtime_dir)" && [ -x "$rt/node/bin/node" ]; then printf '%s' "$rt/node/bin/node"; return 0; fi
  command -v node
}

openclaw_program() {
  local rt
  if rt="$(runtime_dir)" && [ -x "$rt/bin/openclaw" ]; then printf '%s' "$rt/bin/openclaw"; return 0; fi
  command -v openclaw
}

# Whether process $1 belongs to this user.
own_process() {
  [ -d "/proc/$1" ] && [ "$(stat -c %u "/proc/$1" 2>/dev/null)" = "$(id -u)" ]
}

# The command line of process $1, arguments separated by single spaces.
cmdline_of() { tr '\0' ' ' < "/proc/$1/cmdline" 2>/dev/null; }

# This user's gateway processes: an OpenClaw entry script run with "gateway", or a program named
# openclaw-gateway. Never this shell or its parents' own process.
gateway_pids() {
  local dir pid cmd
  for dir in /proc/[0-9]*; do
    pid="${dir#/proc/}"
    [ "$pid" = "$$" ] && continue
    own_process "$pid" || continue
    cmd="$(cmdline_of "$pid")"
    case " $cmd" in
      *"openclaw.mjs gateway"* | *" openclaw-gateway"* | *"/openclaw-gateway"*) printf '%s\n' "$pid" ;;
    esac
  done
}

# Ends this user's gateway processes: TERM, then KILL for any still there after 5 s.
stop_gateway() {
  local pids pid i
  pids="$(gateway_pids)"
  if [ -z "$pids" ]; then
    say "没有正在运行的 Gateway 进程。"
    return 0
  fi
  for pid in $pids; do say "结束 Gateway 进程 $pid"; kill -TERM "$pid" 2>/dev/null || true; done
  for i in 1 2 3 4 5 6 7 8 9 10; do
    pids="$(for pid in $pids; do [ -d "/proc/$pid" ] && printf '%s ' "$pid"; done)"
    [ -z "$pids" ] && return 0
    sleep 0.5
  done
  for pid in $pids; do say "强制结束 Gateway 进程 $pid"; kill -KILL "$pid" 2>/dev/null || true; done
}

# The application's program: the AppImage it was started from, or the executable installed beside
# these scripts.
app_program() {
  if [ -n "${APPIMAGE:-}" ] && [ -x "$APPIMAGE" ]; then printf '%s' "$APPIMAGE"; return 0; fi
  local exe
  for exe in "$SUPPORT_DIR/../tidaro" "$SUPPORT_DIR/../../../bin/tidaro"; do
    if [ -x "$exe" ]; then (cd "$(dirname "$exe")" && printf '%s/tidaro' "$(pwd -P)"); return 0; fi
  done
  command -v tidaro
}

# Starts the application anew (the new copy ends the running one itself), outside this terminal,
# without the environment variables named in $@.
restart_app() {
  local exe unset=() name
  if ! exe="$(app_program)"; then
    warn "未找到汐朵程序，请手动重新打开汐朵。"
    return 0
  fi
  for name in "$@"; do unset+=(-u "$name"); done
  say "重新启动汐朵: $exe"
  env "${unset[@]}" setsid "$exe" </dev/null >/dev/null 2>&1 &
  disown 2>/dev/null || true
}
