#!/usr/bin/env bash
# Builds the 64-bit NSIS installer from a Windows build and runs it under Wine
# in a fresh prefix, silently: it must install lindra.exe and the WebView2
# loader into Program Files and add the Start menu entry; its uninstaller must
# remove them and keep the user's settings.
# Usage: installer-test.sh BUILD_DIR
set -uo pipefail
BUILD=$1
HERE=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/lindra-installer.XXXXXX")
WINE=${LINDRA_WINE:-/usr/lib/wine/wine64}
[ -x "$WINE" ] || WINE=$(command -v wine64)
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1
  "$WINESERVER" -w >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$BUILD/CPackConfig.cmake" -G NSIS -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the installer"; }
installer=$(ls "$work"/package/*.exe 2>/dev/null | head -n 1)
[ -n "$installer" ] || fail "no installer was built"
file "$installer" | grep -q 'PE32+ executable' || fail "the installer is not a 64-bit program: $(file -b "$installer")"

# Runs a Windows program in the test's prefix and waits for every process it started.
wine_wait() {
  "$WINE" "$@" >>"$work/wine.log" 2>&1
  local status=$?
  "$WINESERVER" -w
  return $status
}

wine_wait "$installer" /S || fail "the installer failed"
drive="$WINEPREFIX/drive_c"
app="$drive/Program Files/Lindra"
for file in lindra.exe WebView2Loader.dll THIRD-PARTY-NOTICES.txt licenses/Brotli-LICENSE.txt Uninstall.exe; do
  [ -s "$app/$file" ] || fail "the installer did not install $file"
done
cmp -s "$app/lindra.exe" "$BUILD/lindra.exe" || fail "the installed lindra.exe is not the one built"
link=$(find "$drive" -path '*Start Menu/Programs/*' -name 'Lindra.lnk' | head -n 1)
[ -n "$link" ] || fail "no Start menu entry"
echo "ok installed: $(cd "$app" && ls | tr '\n' ' ')"
echo "ok Start menu entry: ${link#"$drive"/}"

settings=$(find "$drive/users" -maxdepth 3 -type d -path '*AppData/Roaming' | head -n 1)/com.varnel.ql820
mkdir -p "$settings" && printf 'printerIp=127.0.0.1\n' >"$settings/config.properties"

wine_wait "C:\\Program Files\\Lindra\\Uninstall.exe" /S || fail "the uninstaller failed"
for _ in $(seq 50); do [ -e "$app/lindra.exe" ] || break; sleep 0.2; done
[ ! -e "$app/lindra.exe" ] || fail "the uninstaller left lindra.exe"
[ ! -e "$app/WebView2Loader.dll" ] || fail "the uninstaller left WebView2Loader.dll"
[ ! -e "$link" ] || fail "the uninstaller left the Start menu entry"
[ "$(cat "$settings/config.properties")" = "printerIp=127.0.0.1" ] || fail "the uninstaller touched the settings"
echo "ok uninstalled; the settings are kept"
echo PASS
