#!/usr/bin/env bash
# Builds the Windows build and starts vell.exe under Wine, opening the given
# file (by default the sample character).
set -euo pipefail
cd "$(dirname "$0")"
source tools/wine-env.sh
source tools/configure.sh

./tools/deps.sh
vell_configure build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
cmake --build build/win -j "$(nproc)" --target vell
# Wine's desktop belongs to the display that is set when its server starts.
vell_xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  vell_start_xvfb
  trap 'kill "$vell_xvfb_pid" 2>/dev/null' EXIT
fi
vell_prepare_wine_prefix
vell_use_samples_directory

file="${1:-samples/tamsin.chr}"
wine build/win/shell/vell.exe "$(winepath -w "$(realpath "$file")" 2>/dev/null)"
