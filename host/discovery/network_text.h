#pragma once
// Text that came from the network (a service's name, a TXT value, an SNMP
// string) made fit to show: valid UTF-8, no control characters, bounded.
#include <cstddef>
#include <string>
#include <string_view>

namespace lindra::discovery {

// The most characters (code points) a name or model keeps.
inline constexpr std::size_t kMaxNetworkTextChars = 128;

// Decodes `raw` as UTF-8 (a byte that is not part of a valid sequence
// becomes U+FFFD), drops control characters (C0, DEL, C1, the line and
// paragraph separators and the bidirectional overrides, which could make a
// name read as another), trims spaces at both ends and keeps at most
// kMaxNetworkTextChars characters.
std::string networkText(std::string_view raw);

}  // namespace lindra::discovery
