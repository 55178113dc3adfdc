#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the host's own sources as the
# ci build compiles them (its compile_commands.json), two files at a time;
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
  grep "^$(pwd)/host/" | sort -u || true)
if [ -z "$sources" ]; then
  echo "error: no host sources in $build/compile_commands.json" >&2
  exit 1
fi
printf '%s\n' "$sources" | xargs -P 2 -n 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>&1 |
  sed -E '/^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$/d'
