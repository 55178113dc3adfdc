#!/usr/bin/env bash
# Runs a Windows program under Wine, as CTest's cross-compiling emulator:
# a fresh Wine prefix per run (removed afterwards), Wine's own messages off,
# no Mono or Gecko installer dialog, and a UTF-8 locale. Exits with the
# program's status.
# Usage: wine-run.sh PROGRAM.exe [ARGS...]
set -uo pipefail
WINE=${LINDRA_WINE:-}
if [ -z "$WINE" ]; then
  for candidate in /usr/lib/wine/wine64 "$(command -v wine64 2>/dev/null)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then WINE=$candidate; break; fi
  done
fi
[ -n "$WINE" ] || { echo "wine-run.sh: no wine64 loader found (install wine64)" >&2; exit 127; }
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo wineserver)

prefix=$(mktemp -d "${TMPDIR:-/tmp}/lindra-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" "$WINESERVER" -k >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" "$WINESERVER" -w >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# Wine turns Windows file names into Unix ones in the locale's character set:
# under the C locale, which a machine or container with no locale set has, it
# cannot create a name outside ASCII. C.UTF-8 comes with every Debian system.
export LC_ALL=C.UTF-8
"$WINE" "$@"
