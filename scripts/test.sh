#!/usr/bin/env bash
# The README's test command: installs what the tests need and is missing
# (scripts/install-deps.sh test), then builds everything and runs every test
# (scripts/run-tests.sh). Ends with one "N passed, N failed" line.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
scripts/install-deps.sh test || { echo "0 passed, 1 failed"; exit 1; }
exec scripts/run-tests.sh
