#pragma once
// Where the stand-in may listen: loopback, and, on a network a test made of
// its own (tests/netns/test-network.sh: network namespaces marked by a link
// named lindra-test, whose every interface, loopback aside, has an address in
// the documentation range 192.0.2.0/24), such an address.
#include <cstdint>

namespace lindra::standin {

// Whether this process runs in a namespace of a test's own network: the
// lindra-test link is there, and every IPv4 interface that is up, loopback
// aside, is in 192.0.2.0/24 (and there is one).
bool onTestNetwork();

// Whether a stand-in may take this IPv4 address (host byte order).
bool mayListenOn(std::uint32_t address);

}  // namespace lindra::standin
