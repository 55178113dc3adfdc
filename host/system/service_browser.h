#pragma once
// DNS-SD: the services of one type that the local network advertises,
// resolved to an address, a port and their TXT entries. One implementation
// per system (Avahi on Linux, dnsapi.dll on Windows); tests pass their own.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lindra::system {

struct ResolvedService {
  std::string instanceName;  // "Brother QL-820NWB", as the network sent it
  std::string hostName;      // "BRW0080927AABB.local"
  std::string address;       // numeric IPv4 address
  std::uint16_t port = 0;
  std::vector<std::pair<std::string, std::string>> txt;  // key, value; as sent
};

// Why the system cannot browse ("no Avahi daemon is running").
struct BrowseUnavailable {
  std::string reason;
};

// No more services than this are resolved in one browse.
inline constexpr std::size_t kMaxBrowsedServices = 64;

class ServiceBrowser {
 public:
  virtual ~ServiceBrowser() = default;
  // Browses `serviceType` ("_pdl-datastream._tcp") in the local domain over
  // IPv4 and resolves each instance, for at most `limit` (less when the
  // system says it has listed every service and each is resolved).
  virtual std::variant<std::vector<ResolvedService>, BrowseUnavailable> browse(
      std::string_view serviceType, std::chrono::milliseconds limit) = 0;
};

// This system's implementation.
ServiceBrowser& systemServiceBrowser();

}  // namespace lindra::system
