#!/usr/bin/env bash
# Starts vell.exe with a file on a display of its own, waits until the
# program's window is shown and drawn and the screen has stopped changing,
# saves a picture of it and closes the program.
#   tools/screenshot.sh FILE OUT.png
# Fails, and saves nothing, when the window never appears, stays blank or the
# screen never settles: a picture taken too soon (all black while a new Wine
# prefix starts) must not pass for one of the program.
# Builds nothing: run ./run.sh or ./test.sh first. VELL_SCREENSHOT_PROGRAM
# names another Windows program to start instead (its test uses one that is
# slow to show its window).
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 FILE OUT.png" >&2
  exit 2
fi
file=$(realpath "$1")
out=$(realpath -m "$2")
cd "$(dirname "$0")/.."
source tools/wine-env.sh
exe=${VELL_SCREENSHOT_PROGRAM:-build/win/shell/vell.exe}
[ -f "$exe" ] || { echo "$exe is missing: build first" >&2; exit 1; }
program=$(basename "$exe")
work=$(mktemp -d)
cleanup() {
  [ -n "${vell_pid:-}" ] && kill "$vell_pid" 2>/dev/null || true
  [ -n "${vell_xvfb_pid:-}" ] && kill "$vell_xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "$0: $*; no picture saved" >&2
  exit 1
}

# The geometry (WxH+X+Y on the screen) of the program's largest window on
# the display, or nothing while it has none. Wine gives each top-level window
# an X window of its own, inside the one of its virtual desktop.
program_window() {
  xwininfo -root -tree 2>/dev/null |
    awk -v class="(\"$program\" \"$program\")" 'index($0, class) {
      split($(NF - 1), size, /[x+]/); split($NF, place, /\+/)
      x = place[2] < 0 ? 0 : place[2]; y = place[3] < 0 ? 0 : place[3]
      if (size[1] * size[2] > best) { best = size[1] * size[2]; found = size[1] "x" size[2] "+" x "+" y }
    }
    END { if (best >= 100 * 100) print found }'
}

# Whether the picture's region holds more than one colour: an undrawn window
# is one flat colour.
drawn() { # picture, geometry
  [ "$(convert "$1" -crop "$2" +repage -format %k info:)" -gt 1 ]
}

vell_start_xvfb
# Wine's desktop belongs to the display that is set when its server starts.
vell_prepare_wine_prefix
vell_use_samples_directory

wine "$exe" "$(winepath -w "$file" 2>/dev/null)" >/dev/null 2>&1 &
vell_pid=$!

window=""
for _ in $(seq 120); do
  kill -0 "$vell_pid" 2>/dev/null || fail "$program ended before it showed a window"
  window=$(program_window)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || fail "$program showed no window within a minute"

# Drawn and idle: two captures a second apart are the same and the program's
# window in them is not blank.
previous=""
for i in $(seq 60); do
  sleep 1
  window=$(program_window)
  [ -n "$window" ] || fail "the window of $program went away"
  shot="$work/shot$i.png"
  import -window root "$shot"
  if [ -n "$previous" ] && drawn "$shot" "$window" &&
    cmp -s <(convert "$previous" rgb:-) <(convert "$shot" rgb:-); then
    cp "$shot" "$out"
    echo "$out"
    exit 0
  fi
  previous=$shot
done
fail "the screen never settled with the window of $program drawn"
