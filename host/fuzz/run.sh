#!/usr/bin/env bash
# Runs every fuzz target in BUILD_DIR for SECONDS each, starting from the
# seed corpus, and fails on the first crash. Usage: host/fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build_dir=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

found=0
for target in "$build_dir"/host/fuzz/*_fuzz; do
  [[ -x $target ]] || continue
  found=1
  name=$(basename "$target" _fuzz)
  corpus="$work/$name"
  mkdir -p "$corpus"
  [[ -d $here/corpus/$name ]] && cp "$here/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$work/$name-" "$corpus" 2>"$work/$name.log" || {
    tail -n 60 "$work/$name.log" >&2
    mkdir -p "$build_dir/fuzz-artifacts"
    cp "$work/$name"-* "$build_dir/fuzz-artifacts/" 2>/dev/null || true
    echo "fuzz target $name failed; reproducers in $build_dir/fuzz-artifacts" >&2
    exit 1
  }
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/$name.log" | sed "s/^/  $name /"
done
if [[ $found -eq 0 ]]; then
  echo "no fuzz targets in $build_dir/host/fuzz (configure with the fuzz preset)" >&2
  exit 1
fi
