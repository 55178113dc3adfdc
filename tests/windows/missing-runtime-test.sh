#!/usr/bin/env bash
# Starts lindra.exe under Wine (which has no WebView2 runtime) on a private
# Xvfb display and checks the missing-runtime path end to end: the dialog
# appears and is dismissed with Return, the reason reaches the error stream
# as "error while running Lindra: ...", and the process ends non-zero.
# Usage: missing-runtime-test.sh path/to/lindra.exe [DIALOG_TITLE REASON]
# (the title and reason of another runtime problem, such as a runtime too old).
set -uo pipefail
EXE=$1
HERE=$(cd "$(dirname "$0")" && pwd)
TITLE=${2:-"Lindra - WebView2 Runtime missing"}
REASON=${3:-"the Microsoft Edge WebView2 Runtime is not installed"}
work=$(mktemp -d "${TMPDIR:-/tmp}/lindra-missing-runtime.XXXXXX")
xvfb=""
lindra=""
cleanup() {
  [ -n "$lindra" ] && kill "$lindra" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- stderr ---"; cat "$work/stderr" 2>/dev/null; exit 1; }

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

"$HERE/wine-run.sh" "$EXE" >"$work/stdout" 2>"$work/stderr" &
lindra=$!

window=""
for _ in $(seq 240); do
  window=$(xdotool search --name "^${TITLE}\$" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$lindra" 2>/dev/null || break
  sleep 0.5
done
[ -n "$window" ] || fail "no window named \"$TITLE\" appeared"
echo "dialog found: window $window"
sleep 1
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --window "$window" Return 2>/dev/null

status=""
for _ in $(seq 120); do
  if ! kill -0 "$lindra" 2>/dev/null; then
    wait "$lindra"
    status=$?
    lindra=""
    break
  fi
  sleep 0.5
done
[ -n "$status" ] || fail "lindra.exe did not end after the dialog was dismissed"
[ "$status" -ne 0 ] || fail "exit status was 0"
grep -qF "error while running Lindra: $REASON" "$work/stderr" ||
  fail "the reason is not on the error stream"
echo "exit status $status; $(grep "^error while running Lindra" "$work/stderr")"
echo "PASS"
