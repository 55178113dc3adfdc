#!/usr/bin/env bash
# The README's run command: installs what building and running need and is
# missing (scripts/install-deps.sh run), then builds Lindra (release preset)
# and starts it from the working tree.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
. scripts/node-env.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/lindra "$@"
