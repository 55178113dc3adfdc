#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb display, which it stops
# afterwards: Wine creates top-level windows only with a display.
# Usage: with-display.sh COMMAND...
set -uo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/lindra-display.XXXXXX")
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
command -v Xvfb >/dev/null || { echo "with-display.sh: Xvfb is not installed" >&2; exit 1; }
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "with-display.sh: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(cat "$work/display")" "$@"
