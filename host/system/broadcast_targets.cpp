#include <algorithm>

#include "system/datagram_broadcast.h"

namespace lindra::system {

std::vector<std::uint32_t> broadcastTargets(const std::vector<InterfaceAddress>& interfaces) {
  std::vector<std::uint32_t> targets;
  for (const InterfaceAddress& entry : interfaces) {
    if (!entry.up || entry.loopback || !entry.canBroadcast) continue;
    const std::uint32_t hostBits = ~entry.netmask;
    // A /31 or /32 has no broadcast address of its own.
    if (hostBits <= 1) continue;
    // The subnet's own broadcast address, whatever the system says: Windows
    // gives 255.255.255.255 (which leaves by one interface only), and Linux
    // gives the address itself for an address added without one.
    const std::uint32_t target = entry.address | hostBits;
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
  }
  return targets;
}

std::string ipv4Text(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace lindra::system
