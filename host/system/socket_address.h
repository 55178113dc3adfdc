#pragma once
// A socket address that a host name written as a number stands for: the part
// of name resolution that is the same on every system.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace lindra::system {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// A numeric IPv4 host or a bracketed IPv6 host stands for itself; anything
// else is a name for the resolver.
inline std::optional<SocketAddress> parseNumericAddress(const std::string& text, std::uint16_t port) {
  SocketAddress result;
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&result.storage);
    if (::inet_pton(AF_INET6, text.substr(1, text.size() - 2).c_str(), &v6->sin6_addr) != 1) {
      return std::nullopt;
    }
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    result.length = sizeof(sockaddr_in6);
    return result;
  }
  auto* v4 = reinterpret_cast<sockaddr_in*>(&result.storage);
  if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) != 1) return std::nullopt;
  v4->sin_family = AF_INET;
  v4->sin_port = htons(port);
  result.length = sizeof(sockaddr_in);
  return result;
}

// Whether a datagram's sender is exactly the address and port asked.
inline bool sameSocketAddress(const SocketAddress& asked, const sockaddr_storage& sender) {
  if (sender.ss_family != asked.storage.ss_family) return false;
  if (sender.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&asked.storage);
    const auto* b = reinterpret_cast<const sockaddr_in*>(&sender);
    return a->sin_port == b->sin_port && std::memcmp(&a->sin_addr, &b->sin_addr, sizeof a->sin_addr) == 0;
  }
  if (sender.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&asked.storage);
    const auto* b = reinterpret_cast<const sockaddr_in6*>(&sender);
    return a->sin6_port == b->sin6_port &&
           std::memcmp(&a->sin6_addr, &b->sin6_addr, sizeof a->sin6_addr) == 0;
  }
  return false;
}

}  // namespace lindra::system
