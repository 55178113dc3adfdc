#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the host's own sources, as the
# ci build compiles them (its compile_commands.json); any finding fails.
# Windows-only sources are not in that build and are not checked here.
# Usage: scripts/clang-tidy.sh [build dir, default build/ci]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "error: no $build/compile_commands.json (configure the ci preset first)" >&2
  exit 1
fi
exec run-clang-tidy -p "$build" -j 2 -quiet -warnings-as-errors='*' "^$(pwd)/host/"
