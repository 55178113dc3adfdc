#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the host's own sources as the
# ci build compiles them (its compile_commands.json), with the stand-in's
# test that the host's test executable carries, two files at a time;
# any finding fails. Windows-only sources are not in that build and are not
# checked here; generated and third-party sources are not under host/.
# Usage: scripts/clang-tidy.sh [build dir, default build/ci]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "error: no $build/compile_commands.json (configure the ci preset first)" >&2
  exit 1
fi
sources=$(grep -o '"file": "[^"]*"' "$build/compile_commands.json" | cut -d'"' -f4 |
  grep -E "^$(pwd)/(host/|tools/printer_standin/printer_standin_test\.cpp$)" | sort -u || true)
if [ -z "$sources" ]; then
  echo "error: no host sources in $build/compile_commands.json" >&2
  exit 1
fi
# The tests (<unit>_test.cpp beside each unit) get every check but the static
# analyzer: its path search through the GoogleTest macros takes most of the
# run's time (three times the rest on a test file).
tidy() {
  case "$1" in
    *_test.cpp) clang-tidy -p "$build" --quiet --warnings-as-errors='*' --checks='-clang-analyzer-*' "$1" ;;
    *) clang-tidy -p "$build" --quiet --warnings-as-errors='*' "$1" ;;
  esac
}
export -f tidy
export build
printf '%s\n' "$sources" | xargs -P 2 -n 1 bash -c 'tidy "$0"' 2>&1 |
  sed -E '/^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$/d'
