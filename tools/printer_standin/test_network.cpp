#include "test_network.h"

#include <sys/stat.h>

namespace lindra::standin {

bool inOwnNetworkNamespace() {
  struct stat own {};
  struct stat first {};
  // Reading process 1's namespace takes root; without it, the answer is no.
  if (::stat("/proc/self/ns/net", &own) != 0 || ::stat("/proc/1/ns/net", &first) != 0) return false;
  return own.st_ino != first.st_ino || own.st_dev != first.st_dev;
}

bool mayListenOn(std::uint32_t address) {
  if ((address >> 24) == 127) return true;
  return (address >> 8) == ((192u << 16) | (0u << 8) | 2u) && inOwnNetworkNamespace();
}

}  // namespace lindra::standin
