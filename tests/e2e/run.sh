#!/usr/bin/env bash
# Runs the end-to-end tests against a built lindra.
# Usage: tests/e2e/run.sh [path/to/lindra]   (or LINDRA_BIN; default build/dev/lindra)
# E2E_JSON=file also writes the runner's JSON report there.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
export LINDRA_BIN="${1:-${LINDRA_BIN:-build/dev/lindra}}"
reporters=(--reporter=default)
if [ -n "${E2E_JSON:-}" ]; then
  reporters+=(--reporter=json "--outputFile.json=$E2E_JSON")
fi
exec npx vitest run --config tests/e2e/vitest.config.mts "${reporters[@]}"
