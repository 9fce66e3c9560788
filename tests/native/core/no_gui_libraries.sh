#!/bin/bash
# Every test program of the GUI-free code (each folder of tests/native except the framework's and
# the shell's) must load neither GTK nor WebKit: the gateway code links only the core library.
# A program of the framework's folders must show them, which proves the check can see them.
#   no_gui_libraries.sh BUILD_TESTS_DIR GUI_FOLDER...
set -euo pipefail
root=$1
shift
gui_folders=" $* "
pattern='libgtk-3|libgdk-3|libwebkit2gtk|libjavascriptcoregtk'

gui_libraries() { ldd "$1" | { grep -E "$pattern" || true; } | awk '{print $1}' | tr '\n' ' '; }

status=0
checked=0
for dir in "$root"/*/; do
  folder=$(basename "$dir")
  [[ "$gui_folders" == *" $folder "* ]] && continue
  while IFS= read -r -d '' program; do
    checked=$((checked + 1))
    found=$(gui_libraries "$program")
    if [[ -n "$found" ]]; then
      echo "FAIL: $program loads $found"
      status=1
    else
      echo "ok: $program"
    fi
  done < <(find "$dir" -path '*/CMakeFiles' -prune -o -type f -perm -u+x -name '*_*' -print0)
done

if ((checked == 0)); then
  echo "FAIL: no test program found under $root"
  exit 1
fi

# The framework's window test links GTK and WebKit for real: the check must see them there.
seen_gui=0
for folder in $gui_folders; do
  while IFS= read -r -d '' program; do
    [[ -n "$(gui_libraries "$program")" ]] && seen_gui=1
  done < <(find "$root/$folder" -path '*/CMakeFiles' -prune -o -type f -perm -u+x -name '*_*' -print0)
done
if ((seen_gui == 0)); then
  echo "FAIL: no program of the GUI folders ($gui_folders) shows GTK or WebKit: the check cannot see them"
  status=1
fi
exit $status
