#!/usr/bin/env bash
# Starts the build machine's loopback printer stand-in once per behaviour,
# tells a Windows test program (run under Wine, whose Winsock reaches Linux
# loopback) their ports in LINDRA_STANDIN_<MODE> (their SNMP agents' ports in
# LINDRA_STANDIN_<MODE>_SNMP) and where the accepting one
# records (LINDRA_STANDIN_RECORDS, as a Wine path), runs it and stops them.
# Usage: with-standins.sh STANDIN COMMAND...
set -uo pipefail
STANDIN=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/lindra-standins.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/hold"
exec 9<>"$work/hold"  # an input that never ends keeps each stand-in running

start() {  # NAME MODE [HOST]
  mkdir -p "$work/$1"
  "$STANDIN" --record-dir "$work/$1" --mode "$2" --host "${3:-127.0.0.1}" <&9 >"$work/$1.out" &
  pids+=($!)
  for _ in $(seq 100); do
    if port=$(sed -n 's/^PORT //p' "$work/$1.out") && [ -n "$port" ]; then
      export "LINDRA_STANDIN_$1=$port"
      export "LINDRA_STANDIN_$1_SNMP=$(sed -n 's/^SNMP //p' "$work/$1.out")"
      return 0
    fi
    sleep 0.05
  done
  echo "with-standins.sh: the $2 stand-in did not start" >&2
  exit 1
}
start ACCEPT accept
start REFUSE refuse-after=0
start NEVER never-accept
start STALL stop-reading
start EARLY close-early=1000
start CLOSES close-early=20000
start SLOW slow-reader=40000
start KEEP keep-open
# "localhost" as the resolver gives it first (Wine resolves through this
# system's resolver, and the link tries the first address only): ::1 where the
# hosts file names it first, as Debian's does.
localhost=$(getent ahosts localhost | awk 'NR == 1 { print $1 }')
if [ -n "$localhost" ]; then start LOCALHOST accept "$localhost"; fi
export LINDRA_STANDIN_RECORDS="Z:${work//\//\\}\\ACCEPT"
"$@"
