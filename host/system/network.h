#pragma once
// What the printer link needs from the system's sockets: name resolution, a
// connection made within a time limit, a send time limit and blocking writes.
// One implementation per system (system/posix/, system/win32/), chosen at
// build time; tests and fuzz targets pass their own. The link's messages are
// made by the caller from the stage and the system's description.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace lindra::system {

// One open connection; destroying it closes it at once, without shutting
// down the sending side and without reading.
class Connection {
 public:
  virtual ~Connection() = default;
  // Writes from the first byte; gives how many bytes the system accepted
  // (0 when it took none), or the failure's description. Writes interrupted
  // by the system are repeated.
  virtual std::variant<std::size_t, std::string> sendSome(std::span<const std::uint8_t> bytes) = 0;
};

struct LinkFailure {
  enum class Stage {
    Resolve,    // the host text could not be resolved
    NoAddress,  // resolution gave no address
    Connect,    // refused, unreachable, or the connect limit ran out
    SendLimit,  // the send time limit could not be set
  };
  Stage stage;
  std::string error;  // the system's description; empty for NoAddress
};

struct LinkLimits {
  std::chrono::milliseconds connect{4000};
  std::chrono::milliseconds send{8000};
};

class Network {
 public:
  virtual ~Network() = default;
  // Resolves host (a numeric IPv4 address or a bracketed IPv6 one stands for
  // itself; otherwise the resolver is asked), connects to the first address
  // only, and sets the send limit. A connect limit that runs out reads
  // "connection timed out".
  virtual std::variant<std::unique_ptr<Connection>, LinkFailure> connect(std::string_view host,
                                                                         std::uint16_t port,
                                                                         const LinkLimits& limits) = 0;
};

// This system's implementation.
Network& systemNetwork();

}  // namespace lindra::system
