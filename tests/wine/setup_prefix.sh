#!/bin/sh
# Prepares the wine prefix the Windows tests run in: created once, with the
# null graphics driver so programs can create windows without a display.
set -e
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/.hue-ready" ]; then
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  # The driver setting takes effect only once the server restarts.
  /usr/lib/wine/wineserver -k || true
  /usr/lib/wine/wineserver -w || true
  touch "$WINEPREFIX/.hue-ready"
fi
