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
vell_prepare_wine_prefix
vell_use_samples_directory

file="${1:-samples/tamsin.chr}"
file="$(winepath -w "$(realpath "$file")" 2>/dev/null)"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" wine build/win/shell/vell.exe "$file"
fi
exec wine build/win/shell/vell.exe "$file"
