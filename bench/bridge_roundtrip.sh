#!/usr/bin/env bash
# Measures the command bridge's round trip with a label-sized image in the real
# web view (lindra under a private Xvfb through WebKitWebDriver).
# Usage: bench/bridge_roundtrip.sh [path/to/lindra]   (an optimised build gives the real figures)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export LINDRA_BIN="${1:-${LINDRA_BIN:-build/release/lindra}}"
exec npx vitest run --config bench/bridge_roundtrip.vitest.config.mts --reporter=dot --silent=false
