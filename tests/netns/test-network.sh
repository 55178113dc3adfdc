# A printer network of its own, for the tests that search: network namespaces
# (never the machine's own), one bridge in a namespace of its own, addresses
# in 192.0.2.0/24, and per namespace its own D-Bus and Avahi daemon in a
# private mount namespace (its /run). Sourced by the tests; needs root.
#
#   desk  192.0.2.1   the program (its Avahi daemon, when asked for)
#   p10   192.0.2.10  the virtual QL-820NWB, advertised by DNS-SD and answering SNMP
#   p20   192.0.2.20  a QL answering SNMP only (52 x 29 mm labels, cover open)
#   p30   192.0.2.30  a QL advertised by DNS-SD only, under a name that is markup
#   p40   192.0.2.40  another maker's printer answering SNMP
#
# Each namespace's link to the bridge is named lindra-test: the mark by which
# the stand-in and the tests that search know they are on this network and
# not on the machine's own, whose addresses may well lie in 192.0.2.0/24 too.
#
# Functions: net_up STANDIN_PROGRAM, in_desk COMMAND..., net_down (also on
# exit, through the trap net_up sets).

NET_ID="lt$$"
NET_DIR=""
NET_PIDS=()
NET_NAMESPACES=()

net_fail() {
  echo "test network: $*" >&2
  exit 1
}

net_ns() { echo "$NET_ID-$1"; }

net_down() {
  local pid ns
  for pid in "${NET_PIDS[@]}"; do
    kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null
  done
  for pid in "${NET_PIDS[@]}"; do
    wait "$pid" 2>/dev/null
  done
  NET_PIDS=()
  for ns in "${NET_NAMESPACES[@]}"; do
    ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null
    ip netns delete "$ns" 2>/dev/null
  done
  NET_NAMESPACES=()
  [ -n "$NET_DIR" ] && rm -rf "$NET_DIR"
  NET_DIR=""
}

# The bus and the daemon's settings of one namespace.
net_write_configs() {
  local name=$1 host=$2
  mkdir -p "$NET_DIR/$name"
  cat >"$NET_DIR/$name/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$NET_DIR/$name/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
  cat >"$NET_DIR/$name/avahi.conf" <<CONF
[server]
host-name=$host
use-ipv4=yes
use-ipv6=no
allow-interfaces=lindra-test
enable-dbus=yes
ratelimit-interval-usec=0
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
publish-aaaa-on-ipv4=no
CONF
}

# in_ns NAME SCRIPT: runs SCRIPT with bash in namespace NAME, in a private
# mount namespace with a /run of its own, in the background, as a process
# group of its own (net_down ends it).
in_ns() {
  local name=$1 script=$2
  setsid ip netns exec "$(net_ns "$name")" unshare --mount --propagation private \
    bash -c "mount -t tmpfs tmpfs /run && mkdir -p /run/avahi-daemon /run/dbus && $script" \
    >"$NET_DIR/$name.log" 2>&1 &
  NET_PIDS+=($!)
}

# The D-Bus and Avahi daemons of a namespace, then COMMANDS with the bus set.
net_avahi() {
  local name=$1 commands=$2
  echo "export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$NET_DIR/$name/bus
dbus-daemon --config-file=$NET_DIR/$name/bus.conf --nofork --nopidfile &
bus=\$!
for _ in \$(seq 50); do [ -S $NET_DIR/$name/bus ] && break; sleep 0.1; done
avahi-daemon -f $NET_DIR/$name/avahi.conf --no-chroot --no-drop-root --no-rlimits &
avahi=\$!
for _ in \$(seq 50); do avahi-daemon --check 2>/dev/null && break; sleep 0.1; done
$commands"
}

# net_up STANDIN: makes the network, starts the printers and the desk's
# daemons, and waits until the advertised services are published.
net_up() {
  local standin=$1 tool node
  [ "$(id -u)" = 0 ] || net_fail "needs root (network namespaces)"
  for tool in ip unshare setsid dbus-daemon avahi-daemon avahi-publish; do
    command -v "$tool" >/dev/null || net_fail "needs $tool (Debian: iproute2, util-linux, dbus, avahi-daemon, avahi-utils)"
  done
  id avahi >/dev/null 2>&1 || net_fail "needs the avahi user, which the avahi-daemon package creates"
  [ -x "$standin" ] || net_fail "no printer stand-in at $standin"
  NET_DIR=$(mktemp -d "${TMPDIR:-/tmp}/lindra-net.XXXXXX")
  chmod 755 "$NET_DIR"
  trap net_down EXIT

  local switch
  switch=$(net_ns sw)
  ip netns add "$switch" || net_fail "could not add a network namespace"
  NET_NAMESPACES+=("$switch")
  ip -n "$switch" link add br0 type bridge mcast_snooping 0
  ip -n "$switch" link set br0 up
  local -A address=([desk]=1 [p10]=10 [p20]=20 [p30]=30 [p40]=40)
  for node in desk p10 p20 p30 p40; do
    local ns
    ns=$(net_ns "$node")
    ip netns add "$ns" || net_fail "could not add $ns"
    NET_NAMESPACES+=("$ns")
    ip -n "$switch" link add "v-$node" type veth peer name lindra-test netns "$ns"
    ip -n "$switch" link set "v-$node" master br0 up
    ip -n "$ns" link set lo up
    ip -n "$ns" addr add "192.0.2.${address[$node]}/24" dev lindra-test
    ip -n "$ns" link set lindra-test up
  done

  net_write_configs desk desk
  net_write_configs p10 BRW0080927AABB
  net_write_configs p30 BRW0080927AA30
  local keep="tail -f /dev/null"
  local record="$NET_DIR/jobs"
  mkdir -p "$record/p10" "$record/p20" "$record/p30" "$record/p40"
  in_ns p10 "$(net_avahi p10 "$keep | $standin --record-dir $record/p10 --host 192.0.2.10 --port 9100 --snmp-port 161 --ql roll=62 &
avahi-publish -s 'Brother QL-820NWB' _pdl-datastream._tcp 9100 'ty=Brother QL-820NWB' 'product=(Brother QL-820NWB)' 'usb_MFG=Brother' 'usb_MDL=QL-820NWB' &
wait")"
  in_ns p20 "$keep | $standin --record-dir $record/p20 --host 192.0.2.20 --port 9100 --snmp-port 161 --ql roll=52x29 --ql cover=open --ql name=BRW0080927AA20"
  in_ns p30 "$(net_avahi p30 "$keep | $standin --record-dir $record/p30 --host 192.0.2.30 --port 9100 --snmp-port 161 --ql snmp=none &
avahi-publish -s '<img src=x onerror=alert(1)>' _pdl-datastream._tcp 9100 'ty=Brother QL-810W' &
wait")"
  in_ns p40 "$keep | $standin --record-dir $record/p40 --host 192.0.2.40 --port 9100 --snmp-port 161 --ql 'description=HP LaserJet 4000' --ql snmp=not-status --ql name=office"

  # Both services published, and every stand-in listening.
  local ready=no
  for _ in $(seq 150); do
    if [ "$(cat "$NET_DIR/p10.log" "$NET_DIR/p30.log" 2>/dev/null | grep -c '^Established under name')" = 2 ] &&
      [ "$(grep -l '^PORT 9100' "$NET_DIR"/p*.log 2>/dev/null | wc -l)" = 4 ]; then
      ready=yes
      break
    fi
    sleep 0.1
  done
  [ "$ready" = yes ] || { tail -n 20 "$NET_DIR"/*.log >&2; net_fail "the printers did not come up"; }
}

# in_desk [--dns-sd] COMMAND...: runs COMMAND in the desk namespace (with
# its own /run, and a hosts file that names the first printer
# BRW0080927AABB.local, as its mDNS name would), with the desk's D-Bus and
# Avahi daemon when --dns-sd is given, else with a bus address where nothing
# listens. Its status is this function's.
in_desk() {
  local avahi=no
  if [ "${1:-}" = --dns-sd ]; then
    avahi=yes
    shift
  fi
  local quoted
  quoted=$(printf '%q ' "$@")
  printf '127.0.0.1 localhost\n192.0.2.10 BRW0080927AABB.local\n' >"$NET_DIR/desk/hosts"
  local own="mount -t tmpfs tmpfs /run && mount --bind $NET_DIR/desk/hosts /etc/hosts"
  if [ "$avahi" = yes ]; then
    ip netns exec "$(net_ns desk)" unshare --mount --propagation private bash -c \
      "$own && mkdir -p /run/avahi-daemon /run/dbus && $(net_avahi desk "
# Let the desk's daemon hear the printers' announcements first.
sleep 1
$quoted
status=\$?
kill \$avahi \$bus 2>/dev/null
wait
exit \$status")"
  else
    ip netns exec "$(net_ns desk)" unshare --mount --propagation private bash -c \
      "$own && DBUS_SYSTEM_BUS_ADDRESS=unix:path=$NET_DIR/desk/no-bus $quoted"
  fi
}
