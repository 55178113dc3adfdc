#!/usr/bin/env bash
# Builds the Debian package of Lindra, build/package/lindra_<version>_amd64.deb:
# a release build without automation, tests or benchmarks, with its install
# rules packed by CPack. Extra arguments go to the CMake configure step.
# Needs what scripts/run.sh installs (dpkg-shlibdeps comes with build-essential).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/node-env.sh
BUILD=build/package
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DLINDRA_BENCH=OFF \
  -DLINDRA_AUTOMATION=OFF -DLINDRA_WERROR=OFF -DLINDRA_SANITIZE=OFF -DLINDRA_FUZZ=OFF \
  -DLINDRA_BUILD_UI=ON "$@" >/dev/null
cmake --build "$BUILD"
rm -f "$BUILD"/lindra_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
ls "$BUILD"/lindra_*.deb
