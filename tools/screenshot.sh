#!/usr/bin/env bash
# Starts vell.exe with a file on a display of its own, waits until the screen
# stops changing, saves a picture of it and closes the program.
#   tools/screenshot.sh FILE OUT.png
# Builds nothing: run ./run.sh or ./test.sh first.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 FILE OUT.png" >&2
  exit 2
fi
file=$(realpath "$1")
out=$(realpath -m "$2")
cd "$(dirname "$0")/.."
source tools/wine-env.sh
exe=build/win/shell/vell.exe
[ -f "$exe" ] || { echo "$exe is missing: build first" >&2; exit 1; }
work=$(mktemp -d)
cleanup() {
  [ -n "${vell_pid:-}" ] && kill "$vell_pid" 2>/dev/null || true
  [ -n "${vell_xvfb_pid:-}" ] && kill "$vell_xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

vell_start_xvfb
# Wine's desktop belongs to the display that is set when its server starts.
vell_prepare_wine_prefix
vell_use_samples_directory

wine "$exe" "$(winepath -w "$file" 2>/dev/null)" >/dev/null 2>&1 &
vell_pid=$!

# Idle: two captures a second apart are the same, after the first seconds.
sleep 3
previous=""
for i in $(seq 60); do
  import -window root "$work/shot$i.png"
  if [ -n "$previous" ] && cmp -s <(convert "$previous" rgb:-) <(convert "$work/shot$i.png" rgb:-); then
    cp "$work/shot$i.png" "$out"
    echo "$out"
    exit 0
  fi
  previous="$work/shot$i.png"
  sleep 1
done
cp "$previous" "$out"
echo "$out (the screen never settled)"
