# Sourced by the scripts that run Windows programs: the private Wine prefix
# under build/ and a quiet Wine that asks to install nothing.
vell_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$vell_root/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64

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
