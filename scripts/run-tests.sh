#!/usr/bin/env bash
# Builds everything and runs every test: host unit tests (CTest), style,
# interface unit and browser tests (Vitest, Chromium), end-to-end tests of the
# real program under Xvfb (WebKitWebDriver), the Debian package installed into
# a fresh root, the Windows build under Wine, and a bounded fuzzing run.
# Installs no packages and needs no root: when a tool is missing it says so in
# one line (scripts/install-deps.sh test installs them). The Windows build's
# configure step may still download that build's library sources and the
# WebView2 SDK into build/ when they are not there yet. Ends with one
# "N passed, N failed" line.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
ROOT=$(pwd)
RESULTS="$ROOT/build/test-results"
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
. scripts/node-env.sh
failed_stages=()

stage() { echo; echo "=== $* ==="; }

scripts/install-deps.sh --check test || { echo "0 passed, 1 failed"; exit 1; }
rm -rf "$RESULTS" && mkdir -p "$RESULTS"

stage "Build (ci preset)"
if ! { cmake --preset ci >/dev/null && cmake --build --preset ci; }; then
  echo "error: build failed" >&2
  echo "0 passed, 1 failed"
  exit 1
fi

stage "Style and types (clang-format, clang-tidy, ESLint, tsc, Prettier)"
{
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror &&
    scripts/clang-tidy.sh &&
    (cd ui && npx eslint .) &&
    npx eslint . && npx tsc -p tsconfig.json &&
    npx prettier --check .
} || failed_stages+=("style")

stage "Host unit tests (CTest)"
ctest --preset ci --output-junit "$RESULTS/ctest.xml" -j2 || failed_stages+=("ctest")

stage "Interface unit tests (Vitest, node)"
(cd ui && npx vitest run --project unit --reporter=default --reporter=json \
  --outputFile.json="$RESULTS/vitest-unit.json") || failed_stages+=("vitest unit")

stage "Interface browser tests (Vitest, Chromium)"
(cd ui && npx vitest run --project browser --reporter=default --reporter=json \
  --outputFile.json="$RESULTS/vitest-browser.json") || failed_stages+=("vitest browser")

# The package, Windows and fuzz builds embed the interface the ci build made.
UI_FROM_CI=(-DLINDRA_BUILD_UI=OFF -DLINDRA_UI_DIST="$ROOT/build/ci/ui-dist")

stage "Debian package (release build)"
LINDRA_DEB=""
if scripts/package.sh "${UI_FROM_CI[@]}"; then
  LINDRA_DEB=$(ls "$ROOT"/build/package/lindra_*.deb)
else
  failed_stages+=("package")
fi

stage "End-to-end tests (lindra under Xvfb via WebKitWebDriver; the installed package)"
if [ -x tests/e2e/run.sh ]; then
  LINDRA_BIN="$ROOT/build/ci/lindra" LINDRA_BUILD_DIR="$ROOT/build/ci" LINDRA_DEB="$LINDRA_DEB" \
    E2E_JSON="$RESULTS/vitest-e2e.json" tests/e2e/run.sh || failed_stages+=("e2e")
fi

stage "Windows build and tests (MinGW-w64 cross build, Wine)"
if { cmake --preset windows "${UI_FROM_CI[@]}" >/dev/null &&
     cmake --build --preset windows; }; then
  # GoogleTest writes its cases itself (a Wine path to the results folder).
  GTEST_OUTPUT="xml:Z:$RESULTS/gtest-windows.xml" ctest --preset windows -R lindra_host_tests_windows --no-tests=error ||
    failed_stages+=("windows host tests")
  ctest --preset windows -R lindra_missing_runtime --no-tests=error --output-junit "$RESULTS/missing-runtime.xml" ||
    failed_stages+=("windows missing runtime")
  # lindra.exe end to end against the WebView2 stand-in, its make-up, the
  # package's contents and the installer run under Wine.
  ctest --preset windows -R 'lindra_(webview2_standin|exe_resources|package_contents|installer)' --no-tests=error \
    --output-on-failure --output-junit "$RESULTS/windows-standin.xml" || failed_stages+=("windows web view")
else
  failed_stages+=("windows build")
fi

stage "Fuzzing (${FUZZ_SECONDS}s per target)"
if [ -x host/fuzz/run.sh ]; then
  if cmake --preset fuzz "${UI_FROM_CI[@]}" >/dev/null &&
     cmake --build --preset fuzz; then
    host/fuzz/run.sh build/fuzz "$FUZZ_SECONDS" "$RESULTS/fuzz.txt" || failed_stages+=("fuzz")
  else
    failed_stages+=("fuzz build")
  fi
fi

stage "Summary"
node scripts/summarize-results.mjs "$RESULTS" "${failed_stages[@]}"
