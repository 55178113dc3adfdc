#!/usr/bin/env bash
# The printer search of the host, without the window, on a printer network of
# its own (tests/netns/test-network.sh): the Linux host tests with and without
# the desk's Avahi daemon, the Windows host tests under Wine (which has no
# DNS-SD), each where given. Needs root; without it the test is skipped
# (status 77).
# Usage: find-printers.sh [--linux HOST_TESTS] [--windows HOST_TESTS.exe] PRINTER_STANDIN
set -uo pipefail
here=$(dirname "$(realpath "$0")")
tests="" windows=""
while [ $# -gt 1 ]; do
  case "$1" in
    --linux) tests=$2 ;;
    --windows) windows=$2 ;;
    *) echo "find-printers.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
standin=${1:?usage: find-printers.sh [--linux HOST_TESTS] [--windows HOST_TESTS.exe] PRINTER_STANDIN}
if [ "$(id -u)" != 0 ]; then
  echo "find-printers.sh: skipped: network namespaces need root"
  exit 77
fi
# shellcheck source=test-network.sh
source "$here/test-network.sh"
net_up "$standin"

failed=0
# run NAME COMMAND...: the search's test must have run and passed, not been skipped.
run() {
  local name=$1 output
  shift
  echo "== $name"
  output=$("$@" 2>&1)
  local status=$?
  echo "$output"
  if [ $status != 0 ] || ! grep -q '^\[       OK \] PrinterSearchNetwork\.' <<<"$output"; then
    echo "failed: $name"
    failed=1
  fi
}
filter=--gtest_filter=PrinterSearchNetwork.*
if [ -n "$tests" ]; then
  run "Linux, DNS-SD and SNMP" in_desk --dns-sd env LINDRA_TEST_NETWORK=printers LINDRA_TEST_DNS_SD=on "$tests" "$filter"
  run "Linux, no Avahi daemon" in_desk env LINDRA_TEST_NETWORK=printers LINDRA_TEST_DNS_SD=off "$tests" "$filter"
fi
if [ -n "$windows" ]; then
  run "Windows under Wine" in_desk env LINDRA_TEST_NETWORK=printers LINDRA_TEST_DNS_SD=off \
    "$here/../windows/wine-run.sh" "$windows" "$filter"
fi
exit $failed
