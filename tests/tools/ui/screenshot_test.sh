#!/usr/bin/env bash
# tools/screenshot.sh on a Wine prefix that does not exist yet, as on a new
# machine, where a program may take longer to show its window than the screen
# stays unchanged: the picture must show the program, never a black screen.
#   tests/tools/ui/screenshot_test.sh LATE_WINDOW.exe
set -uo pipefail
late_window=$(realpath "$1")
cd "$(dirname "$0")/../../.."
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/prefix"
cleanup() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
status=0

# The program itself, on the new prefix: its frame, menu, bars and the
# sheet's dialog have dozens of colours; an empty or black screen one or two.
if tools/screenshot.sh samples/tamsin.chr "$scratch/sheet.png"; then
  colours=$(convert "$scratch/sheet.png" -format %k info:)
  [ "$colours" -ge 16 ] || { echo "FAIL: the sample's picture has $colours colours"; status=1; }
else
  echo "FAIL: no picture of the sample character"
  status=1
fi

# A program that shows its red window only after six seconds.
if VELL_SCREENSHOT_PROGRAM="$late_window" tools/screenshot.sh samples/tamsin.chr "$scratch/late.png"
then
  centre=$(convert "$scratch/late.png" -format '%[pixel:p{300,250}]' info:)
  [ "$centre" = "srgb(255,0,0)" ] || { echo "FAIL: the late window's middle is $centre, not red"; status=1; }
else
  echo "FAIL: no picture of the late window"
  status=1
fi
exit $status
