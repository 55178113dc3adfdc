#!/usr/bin/env bash
# "Find Printers" in the real program's window on a printer network of its own
# (test-network.sh): tests/e2e/find-printers.e2e.test.ts inside the desk
# namespace, once with the desk's Avahi daemon and once without. Needs root;
# without it the test is skipped (status 77). LINDRA_TEST_SCREENSHOT=PREFIX
# keeps a screenshot of each run's list as PREFIX-on.png and PREFIX-off.png.
# Usage: find-printers-window.sh LINDRA PRINTER_STANDIN
set -uo pipefail
here=$(dirname "$(realpath "$0")")
root=$(realpath "$here/../..")
lindra=$(realpath "$1") standin=$(realpath "$2")
if [ "$(id -u)" != 0 ]; then
  echo "find-printers-window.sh: skipped: network namespaces need root"
  exit 77
fi
# shellcheck source=test-network.sh
source "$here/test-network.sh"

failed=0
for dns_sd in on off; do
  net_up "$standin"
  echo "== the window, DNS-SD $dns_sd"
  avahi=()
  [ "$dns_sd" = on ] && avahi=(--dns-sd)
  if ! in_desk "${avahi[@]}" env -C "$root" LINDRA_TEST_NETWORK=printers LINDRA_TEST_DNS_SD=$dns_sd \
    LINDRA_TEST_JOBS_DIR="$NET_DIR/jobs" LINDRA_BIN="$lindra" PRINTER_STANDIN_BIN="$standin" \
    LINDRA_TEST_SCREENSHOT="${LINDRA_TEST_SCREENSHOT:+$LINDRA_TEST_SCREENSHOT-$dns_sd.png}" \
    npx vitest run --config tests/e2e/vitest.config.mts find-printers; then
    echo "failed: the window, DNS-SD $dns_sd"
    failed=1
  fi
  net_down
done
exit $failed
