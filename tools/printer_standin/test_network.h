#pragma once
// Where the stand-in may listen: loopback, and, on a network a test made of
// its own (network namespaces whose every interface, loopback aside, has an
// address in the documentation range 192.0.2.0/24), such an address.
#include <cstdint>

namespace lindra::standin {

// Whether every IPv4 interface that is up, loopback aside, is in
// 192.0.2.0/24 (and there is one): what only a test's own network gives.
bool onTestNetwork();

// Whether a stand-in may take this IPv4 address (host byte order).
bool mayListenOn(std::uint32_t address);

}  // namespace lindra::standin
