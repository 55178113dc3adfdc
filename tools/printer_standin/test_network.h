#pragma once
// Where the stand-in may listen: loopback, and, inside a network namespace a
// test made for it (not the first process's), an address of the
// documentation range 192.0.2.0/24 that the test gave that namespace.
#include <cstdint>

namespace lindra::standin {

// Whether this process runs in another network namespace than process 1.
bool inOwnNetworkNamespace();

// Whether a stand-in may take this IPv4 address (host byte order).
bool mayListenOn(std::uint32_t address);

}  // namespace lindra::standin
