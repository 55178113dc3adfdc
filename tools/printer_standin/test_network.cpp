#include "test_network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace lindra::standin {

namespace {

bool isTestAddress(std::uint32_t address) { return (address >> 8) == 0xC00002; }  // 192.0.2.x

}  // namespace

bool onTestNetwork() {
  // The mark the test network's script gives each of its namespaces.
  if (::if_nametoindex("lindra-test") == 0) return false;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool any = false;
  bool others = false;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // getifaddrs lists interfaces without an address too, with a null pointer here.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    const std::uint32_t address =
        ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
    (isTestAddress(address) ? any : others) = true;
  }
  ::freeifaddrs(list);
  return any && !others;
}

bool mayListenOn(std::uint32_t address) {
  if ((address >> 24) == 127) return true;
  return isTestAddress(address) && onTestNetwork();
}

}  // namespace lindra::standin
