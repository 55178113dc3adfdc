#!/usr/bin/env bash
# Checks each Windows executable's make-up without running it: an application
# manifest declaring per-monitor DPI awareness (v2), Common Controls 6 and the
# Windows 10 compatibility entry; and no import of a function that only newer
# Windows 10 releases have (such a program does not load on older ones).
# Usage: exe-resources-test.sh lindra.exe...
set -uo pipefail
OBJDUMP=${OBJDUMP:-x86_64-w64-mingw32-objdump}
status=0
for exe in "$@"; do
  name=$(basename "$exe")
  imports=$("$OBJDUMP" -p "$exe") || { echo "FAIL: $name: objdump could not read it"; status=1; continue; }
  for late in SetProcessDpiAwarenessContext GetDpiForWindow GetDpiForSystem AdjustWindowRectExForDpi \
              SetThreadDpiAwarenessContext; do
    if grep -qw "$late" <<<"$imports"; then
      echo "FAIL: $name imports $late"
      status=1
    fi
  done
  manifest=$(strings -n 8 "$exe" | sed -n '/<assembly/,/<\/assembly>/p')
  for needed in "PerMonitorV2" "Microsoft.Windows.Common-Controls" "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a" \
                'level="asInvoker"'; do
    if ! grep -qF "$needed" <<<"$manifest"; then
      echo "FAIL: $name: the manifest lacks $needed"
      status=1
    fi
  done
  # The manifest is a resource of type 24 (RT_MANIFEST) with the id 1.
  if ! "$OBJDUMP" -s -j .rsrc "$exe" >/dev/null 2>&1; then
    echo "FAIL: $name has no resource section"
    status=1
  fi
  [ $status -eq 0 ] && echo "ok $name"
done
[ $status -eq 0 ] && echo PASS
exit $status
