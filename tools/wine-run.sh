#!/usr/bin/env bash
# Runs a Windows program under Wine: the emulator through which ctest starts
# every test of the Windows build. Without an X display it brings its own.
source "$(dirname "$0")/wine-env.sh"
vell_prepare_wine_prefix
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a wine "$@"
fi
exec wine "$@"
