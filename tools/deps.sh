#!/usr/bin/env bash
# Installs the Debian packages that both builds and the test suites need,
# skipping those already present, so that a fresh Debian 12 machine needs
# nothing else.
set -euo pipefail

packages=(cmake ninja-build ccache g++ g++-mingw-w64-x86-64 wine wine64 fonts-wine xvfb xauth
  libgtest-dev libgmock-dev googletest libbenchmark-dev libstb-dev imagemagick
  x11-utils # xwininfo, with which tools/screenshot.sh finds the program's window
  clang libclang-rt-14-dev
  cups printer-driver-cups-pdf poppler-utils fonts-liberation # the test printer and its reader
  python3 # for tools/check_layers.py and tools/check_html.py
  lua5.4 liblua5.4-dev) # script_bench times scripts beside Lua 5.4

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
