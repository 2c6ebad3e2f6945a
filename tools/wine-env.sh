# Sourced by the scripts that run Windows programs: the private Wine prefix
# under build/ and a quiet Wine that asks to install nothing.
vell_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$vell_root/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
# Wine prints through the test printer's scheduler (tools/test-printer.sh),
# whose PDF files arrive in VELL_PRINT_OUTPUT.
vell_printer_dir="$vell_root/build/printer"
export CUPS_SERVER="$vell_printer_dir/cups.sock"
export VELL_PRINT_OUTPUT="$vell_printer_dir/output"

# Creates the prefix once; its first start takes a while. Programs run in a
# Wine virtual desktop: without a window manager Wine otherwise waits about
# two seconds for every window it shows, and draws no frames.
vell_prepare_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1 || true
    wineserver --wait || true
  fi
  if [ ! -f "$WINEPREFIX/.vell-desktop" ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 &&
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f \
        >/dev/null 2>&1 &&
      wineserver --wait && touch "$WINEPREFIX/.vell-desktop"
  fi
}

# Starts the prefix's server and its service processes here, with no output
# of ours to hold: started by a test instead, they outlive it holding its
# output pipe, and ctest then waits for them (until they end with the last
# Wine process, or until its timeout) although the test has long ended.
# Stopped with `wineserver -k`.
vell_start_wine_services() {
  wineserver -p >/dev/null 2>&1 </dev/null
  wine rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1 </dev/null || true
}

# Makes the samples folder the program's source directory, where it looks for
# data sheets, pictures and scripts first (as an installed program's setting
# would).
vell_use_samples_directory() {
  # Each setting is a key of its own holding the text as its default value.
  wine reg add 'HKCU\Software\Quorvane Software\Tessarin\zentor\Source Directory' /ve \
    /d "$(winepath -w "$vell_root/samples")" /f >/dev/null 2>&1 || true
}

# Starts Xvfb on a display no other X server holds (it writes the number it
# took) and points DISPLAY at it; its process id goes to vell_xvfb_pid.
vell_start_xvfb() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  vell_xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  export DISPLAY=:$(cat "$display_file")
  rm -f "$display_file"
}
