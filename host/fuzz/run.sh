#!/usr/bin/env bash
# Runs every fuzz target in BUILD_DIR for SECONDS each, starting from the seed
# corpus. Usage: host/fuzz/run.sh BUILD_DIR SECONDS [RESULT_FILE]
# RESULT_FILE, when given, gets one "PASS <target>" or "FAIL <target>" line per
# target. Exits non-zero when a target found a crash.
set -uo pipefail
if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 BUILD_DIR SECONDS [RESULT_FILE]" >&2
  exit 2
fi
build_dir=$1
seconds=$2
result_file=${3:-/dev/null}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

found=0
failed=0
for target in "$build_dir"/host/fuzz/*_fuzz; do
  [[ -x $target ]] || continue
  found=1
  name=$(basename "$target" _fuzz)
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [[ -d $here/corpus/$name ]]; then cp "$here/corpus/$name"/* "$corpus"/; fi
  echo "fuzzing $name for ${seconds}s"
  if "$target" -max_total_time="$seconds" -max_len=65536 -timeout=60 -rss_limit_mb=4096 -dict="$here/json.dict" \
    -print_final_stats=1 -artifact_prefix="$work/$name-" "$corpus" 2>"$work/$name.log"; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/$name.log" | sed "s/^/  $name /"
    echo "PASS $name" >>"$result_file"
  else
    tail -n 60 "$work/$name.log" >&2
    mkdir -p "$build_dir/fuzz-artifacts"
    cp "$work/$name"-* "$build_dir/fuzz-artifacts/" 2>/dev/null
    echo "fuzz target $name failed; reproducers in $build_dir/fuzz-artifacts" >&2
    echo "FAIL $name" >>"$result_file"
    failed=1
  fi
done
if [[ $found -eq 0 ]]; then
  echo "no fuzz targets in $build_dir/host/fuzz (configure with the fuzz preset)" >&2
  echo "FAIL fuzz-build" >>"$result_file"
  exit 1
fi
exit $failed
