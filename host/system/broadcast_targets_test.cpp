#include <gtest/gtest.h>

#include "system/datagram_broadcast.h"

namespace lindra::system {
namespace {

constexpr std::uint32_t ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return a << 24 | b << 16 | c << 8 | d;
}

InterfaceAddress lan(std::uint32_t address, std::uint32_t netmask) {
  return {true, false, true, address, netmask};
}

TEST(BroadcastTargets, EachInterfaceThatIsUpGivesItsSubnetsBroadcastOnce) {
  InterfaceAddress loopback = lan(ip(127, 0, 0, 1), ip(255, 0, 0, 0));
  loopback.loopback = true;
  InterfaceAddress down = lan(ip(10, 1, 0, 5), ip(255, 255, 0, 0));
  down.up = false;
  InterfaceAddress pointToPoint = lan(ip(10, 2, 0, 5), ip(255, 255, 255, 0));
  pointToPoint.canBroadcast = false;
  const std::vector<InterfaceAddress> interfaces = {
      loopback,
      // Linux reports the address itself as the broadcast address of an
      // address added without one, Windows 255.255.255.255: neither is used.
      lan(ip(192, 0, 2, 1), ip(255, 255, 255, 0)), down, pointToPoint,
      lan(ip(198, 51, 100, 7), ip(255, 255, 255, 128)),
      lan(ip(192, 0, 2, 2), ip(255, 255, 255, 0)),       // a second address, same subnet
      lan(ip(203, 0, 113, 9), ip(255, 255, 255, 255)),   // a /32 has no broadcast
      lan(ip(203, 0, 113, 10), ip(255, 255, 255, 254)),  // nor a /31
  };
  EXPECT_EQ(broadcastTargets(interfaces),
            (std::vector<std::uint32_t>{ip(192, 0, 2, 255), ip(198, 51, 100, 127)}));
  EXPECT_TRUE(broadcastTargets({loopback}).empty());
  EXPECT_EQ(ipv4Text(ip(192, 0, 2, 255)), "192.0.2.255");
}

}  // namespace
}  // namespace lindra::system
