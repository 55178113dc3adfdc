#pragma once
// A printer stream stand-in for link tests: bytes that follow no simple
// pattern, so a lost, repeated or reordered chunk shows.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lindra::fakes {

inline std::vector<std::uint8_t> patternBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 16);  // the generator's better bits
  }
  return bytes;
}

}  // namespace lindra::fakes
