#!/usr/bin/env bash
# Runs the real lindra.exe end to end under Wine on a private Xvfb display,
# against the strict WebView2 stand-in (tools/webview2_standin, a
# WebView2Loader.dll built against the SDK's own WebView2.h) put beside it in
# a temporary folder, with the loopback printer stand-ins running.
#
# What it proves: the backend's COM contract with the runtime as the SDK
# declares it (vtables, reference counts, threads, deferrals), the private
# scheme's registration (allowed origins, filters), every answer of the four
# commands over the call wire, the early settings load before the navigation
# commits, the navigation guard, new windows, focus, moves, minimising, the
# window's size, and closing with WM_CLOSE to exit status 0: the page, still
# taking in keys typed before the close for longer than 1.5 s, saves before
# the window goes, and a page that hangs at the close still lets it go.
# What it cannot prove: no JavaScript runs (the stand-in plays the page's
# requests itself), nothing is drawn, and local storage, DPI scaling on other
# monitors and real keyboard input need a real runtime (see the self-check).
#
# Usage: webview2-standin-test.sh MODE lindra.exe WebView2Loader.dll PRINTER_STANDIN
#   MODE: run            the whole page, then WM_CLOSE
#         oldest         the whole page on the oldest runtime the program takes
#                        (110.0.1587.40, without the newer interfaces)
#         hangs-at-close the whole page, then WM_CLOSE to a page that hangs
#         close-early    the window is closed while the web view is created
#         too-old        the runtime is older than the program needs
set -uo pipefail
MODE=$1
EXE=$2
LOADER=$3
PRINTER=$4
HERE=$(cd "$(dirname "$0")" && pwd)
if [ "$MODE" = too-old ]; then
  # The dialog test, with the stand-in answering an old version.
  app=$(mktemp -d "${TMPDIR:-/tmp}/lindra-webview2-old.XXXXXX")
  trap 'rm -rf "$app"' EXIT
  cp "$EXE" "$app/lindra.exe"
  cp "$LOADER" "$app/WebView2Loader.dll"
  LINDRA_WEBVIEW2_STANDIN_VERSION=109.0.1518.78 "$HERE/missing-runtime-test.sh" "$app/lindra.exe" \
    "Lindra - WebView2 Runtime too old" \
    "the Microsoft Edge WebView2 Runtime 109.0.1518.78 is too old: Lindra needs 110.0.1587.40 or newer"
  exit
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/lindra-webview2-standin.XXXXXX")
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- report ---"; cat "$work/report.txt" 2>/dev/null
  echo "--- stderr ---"; cat "$work/stderr" 2>/dev/null
  exit 1
}

command -v Xvfb >/dev/null || fail "Xvfb is not installed"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

mkdir "$work/app"
cp "$EXE" "$work/app/lindra.exe"
cp "$LOADER" "$work/app/WebView2Loader.dll"
export LINDRA_WEBVIEW2_STANDIN_REPORT="Z:${work//\//\\}\\report.txt"
[ "$MODE" = close-early ] && export LINDRA_WEBVIEW2_STANDIN_CLOSE_EARLY=1
[ "$MODE" = oldest ] && export LINDRA_WEBVIEW2_STANDIN_VERSION=110.0.1587.40
[ "$MODE" = hangs-at-close ] && export LINDRA_WEBVIEW2_STANDIN_PAGE_HANGS=1

# Inside the printer stand-ins' run: lindra.exe, then what the printer got.
cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
"$WINE_RUN" "$APP" >"$WORK/stdout" 2>"$WORK/stderr"
echo $? >"$WORK/status"
records=${LINDRA_STANDIN_RECORDS#Z:}
find "${records//\\//}" -type f -size 56243c | wc -l >"$WORK/prints"
INNER
chmod +x "$work/inner.sh"
WINE_RUN="$HERE/wine-run.sh" APP="$work/app/lindra.exe" WORK="$work" \
  timeout 300 "$HERE/with-standins.sh" "$PRINTER" "$work/inner.sh"

status=$(cat "$work/status" 2>/dev/null)
[ -n "$status" ] || fail "lindra.exe did not end within 300 s"
[ "$status" -eq 0 ] || fail "exit status $status"
[ -s "$work/report.txt" ] || fail "the stand-in wrote no report"
! grep -q '^FAIL' "$work/report.txt" || fail "the stand-in found faults"
grep -q '^objects alive at exit: 0$' "$work/report.txt" || fail "the program left runtime objects unreleased"
! grep -q 'could not open its window' "$work/stderr" || fail "a spurious error on the error stream"
if [ "$MODE" != close-early ]; then
  grep -q '^ok the page.s play ended$' "$work/report.txt" || fail "the page's play did not finish"
  grep -q '^ok the controller was closed$' "$work/report.txt" || fail "the controller was not closed"
  [ "$(cat "$work/prints")" = 1 ] || fail "the printer stand-in did not receive one 56243-byte job"
  if [ "$MODE" = hangs-at-close ]; then
    grep -q '^ok the window goes although its page hangs' "$work/report.txt" ||
      fail "the window did not go without its hung page"
  else
    grep -q '^ok the page took in every key typed before the close and its save arrived' "$work/report.txt" ||
      fail "the window went before the page's save"
  fi
fi
cat "$work/report.txt"
echo "PASS"
