#!/usr/bin/env bash
# The test command. Installs what the tests need and is missing
# (scripts/install-deps.sh test), then builds everything and runs every test:
# style, host unit tests (CTest), interface unit and browser tests (Vitest,
# Chromium), the scripts' own tests, end-to-end tests of the real program under
# Xvfb (WebKitWebDriver) and of the Debian package installed into a fresh root,
# the Windows build under Wine, and a bounded fuzzing run.
#
# Usage: scripts/test.sh [--no-install]
#   --no-install  installs nothing and needs no root: when a tool is missing it
#                 names it in one line and fails (scripts/install-deps.sh --check test).
# The Windows build's configure step may still download that build's library
# sources and the WebView2 SDK into build/. FUZZ_SECONDS (default 30) is each
# fuzz target's time. Reports go to build/test-results/.
#
# Every stage runs, whatever failed before it, except that a failed install or
# build stops the run. A stage that cannot run (a missing script or tool) fails;
# none is skipped. The run ends with two lines, the last one alone on the last
# line (CI reads it):
#   stages: all N passed      or      stages: K failed (name, name)
#   N passed, N failed        (", N skipped" when tests were skipped)
# "failed" counts failed tests, test files that failed before any of their
# tests ran, and one for each failed stage that reported no failed test of its
# own (a build error, a style finding, a crash, a missing report). So it is 0
# exactly when every stage passed, and each failure is named on a "failed: ..."
# line above the two. The exit status is 0 only then.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
ROOT=$(pwd)
RESULTS="$ROOT/build/test-results"
STAGES="$RESULTS/stages.tsv"
FUZZ_SECONDS=${FUZZ_SECONDS:-30}

usage() {
  echo "usage: $0 [--no-install]" >&2
  exit 2
}
install=(scripts/install-deps.sh test)
install_stage=install
if [ $# -gt 1 ]; then usage; fi
case "${1:-}" in
  "") ;;
  --no-install) install=(scripts/install-deps.sh --check test) install_stage="tools check" ;;
  *) usage ;;
esac

heading() { echo; echo "=== $* ==="; }

# record NAME STATUS [REPORT...]: a stage's exit status and the reports (files
# in $RESULTS) holding its tests, one tab-separated line for the summary.
record() {
  local IFS=$'\t'
  echo "$*" >>"$STAGES"
}

# stage NAME [REPORT...] -- COMMAND...: runs COMMAND as one stage, records it
# and returns its status.
stage() {
  local name=$1 reports=() status
  shift
  while [ "$1" != -- ]; do reports+=("$1"); shift; done
  shift
  "$@"
  status=$?
  record "$name" "$status" "${reports[@]}"
  return "$status"
}

# Prints the two closing lines from the recorded stages and reports, and exits
# with the summary's status. Should the summary itself break, the output still
# ends with a closing line, which counts the break as a failure.
finish() {
  heading "Summary"
  local out status
  out=$(node scripts/summarize-results.mjs "$RESULTS" 2>&1)
  status=$?
  printf '%s\n' "$out"
  if ! printf '%s\n' "$out" | tail -n 1 | grep -Eq '^[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$'; then
    echo "failed: summary: scripts/summarize-results.mjs exited with status $status"
    echo "stages: the summary failed"
    echo "0 passed, 1 failed"
    exit 1
  fi
  exit "$status"
}

if ! { rm -rf "$RESULTS" && mkdir -p "$RESULTS"; }; then
  echo "failed: results folder: could not empty $RESULTS"
  echo "stages: 1 failed (results folder)"
  echo "0 passed, 1 failed"
  exit 1
fi

heading "What the tests need (${install[*]})"
if ! "${install[@]}"; then
  # Without the tools there may be no Node.js for the summary either.
  echo "failed: $install_stage: ${install[*]}"
  echo "stages: 1 failed ($install_stage)"
  echo "0 passed, 1 failed"
  exit 1
fi
record "$install_stage" 0
# Sourced after installing: it puts the Node.js install-deps.sh may bring on PATH.
. scripts/node-env.sh

build_ci() { cmake --preset ci >/dev/null && cmake --build --preset ci; }
heading "Build (ci preset)"
if ! stage build -- build_ci; then
  echo "error: the build failed; no other stage runs" >&2
  finish
fi

# Runs every check, so that one finding does not hide the others.
style() {
  local status=0
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror || status=1
  scripts/clang-tidy.sh || status=1
  (cd ui && npx eslint .) || status=1
  npx eslint . || status=1
  npx tsc -p tsconfig.json || status=1
  npx prettier --check . || status=1
  return $status
}
heading "Style and types (clang-format, clang-tidy, ESLint, tsc, Prettier)"
stage style -- style

heading "Host unit tests (CTest)"
stage ctest ctest.xml -- ctest --preset ci --output-junit "$RESULTS/ctest.xml" -j2

# vitest_json REPORT ARGS...: one Vitest run, its JSON report in $RESULTS/REPORT.
vitest_json() {
  local report=$1
  shift
  npx vitest run "$@" --reporter=default --reporter=json --outputFile.json="$RESULTS/$report"
}
ui_tests() { (cd ui && vitest_json "vitest-$1.json" --project "$1"); }

heading "Interface unit tests (Vitest, node)"
stage "vitest unit" vitest-unit.json -- ui_tests unit

heading "Interface browser tests (Vitest, Chromium)"
stage "vitest browser" vitest-browser.json -- ui_tests browser

heading "The scripts' tests (Vitest, node)"
stage scripts scripts.json -- vitest_json scripts.json --config scripts/vitest.config.mjs

# The package, Windows and fuzz builds embed the interface the ci build made.
UI_FROM_CI=(-DLINDRA_BUILD_UI=OFF -DLINDRA_UI_DIST="$ROOT/build/ci/ui-dist")

heading "Debian package (release build)"
LINDRA_DEB=""
if stage package -- scripts/package.sh "${UI_FROM_CI[@]}"; then
  LINDRA_DEB=$(ls "$ROOT"/build/package/lindra_*.deb)
fi

heading "End-to-end tests (lindra under Xvfb via WebKitWebDriver; the installed package)"
stage e2e vitest-e2e.json -- env LINDRA_BIN="$ROOT/build/ci/lindra" LINDRA_BUILD_DIR="$ROOT/build/ci" \
  LINDRA_DEB="$LINDRA_DEB" E2E_JSON="$RESULTS/vitest-e2e.json" bash tests/e2e/run.sh

build_windows() { cmake --preset windows "${UI_FROM_CI[@]}" >/dev/null && cmake --build --preset windows; }
heading "Windows build and tests (MinGW-w64 cross build, Wine)"
if stage "windows build" -- build_windows; then
  # GoogleTest writes its cases itself (a Wine path to the results folder).
  stage "windows host tests" gtest-windows.xml -- env GTEST_OUTPUT="xml:Z:$RESULTS/gtest-windows.xml" \
    ctest --preset windows -R lindra_host_tests_windows --no-tests=error
  stage "windows printer search" windows-printer-search.xml -- ctest --preset windows -R find_printers_netns_windows \
    --no-tests=error --output-on-failure --output-junit "$RESULTS/windows-printer-search.xml"
  stage "windows missing runtime" missing-runtime.xml -- ctest --preset windows -R lindra_missing_runtime \
    --no-tests=error --output-junit "$RESULTS/missing-runtime.xml"
  # lindra.exe end to end against the WebView2 stand-in, its make-up, the
  # package's contents and the installer run under Wine.
  stage "windows web view" windows-standin.xml -- ctest --preset windows \
    -R 'lindra_(webview2_standin|exe_resources|package_contents|installer)' --no-tests=error \
    --output-on-failure --output-junit "$RESULTS/windows-standin.xml"
fi

build_fuzz() { cmake --preset fuzz "${UI_FROM_CI[@]}" >/dev/null && cmake --build --preset fuzz; }
heading "Fuzzing (${FUZZ_SECONDS}s per target)"
if stage "fuzz build" -- build_fuzz; then
  stage fuzz fuzz.txt -- bash host/fuzz/run.sh build/fuzz "$FUZZ_SECONDS" "$RESULTS/fuzz.txt"
fi

finish
