#pragma once
// What the printer link needs from the system's sockets: name resolution, a
// connection made within a time limit, a send time limit, blocking writes,
// how much of what was written the peer has acknowledged, and the peer's end
// of the stream; and, for the printer's status, one UDP datagram out and its
// answer back. One implementation per system (system/posix/,
// system/win32/), chosen at build time; tests and fuzz targets pass their
// own. The link's rules and messages are made by the caller.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lindra::system {

// Why a write or a wait on an open connection failed.
struct StreamFailure {
  enum class Kind {
    TimedOut,  // the system's send limit ran out
    Closed,    // the peer reset or aborted the connection
    Other,
  };
  Kind kind;
  std::string error;  // the system's description
};

// What the peer did while the link waited for it.
enum class PeerEvent {
  Nothing,      // the wait ran out
  Data,         // the peer sent bytes (read and dropped)
  EndOfStream,  // the peer closed its sending side
};

// One open connection; destroying it closes it at once.
class Connection {
 public:
  virtual ~Connection() = default;
  // Waits at most `wait` for room in the system's send buffer, then writes
  // from the first byte as much as fits; gives how many bytes the system
  // accepted (0 when it had no room within the wait), or why it failed.
  // Writes interrupted by the system are repeated.
  virtual std::variant<std::size_t, StreamFailure> sendSome(std::span<const std::uint8_t> bytes,
                                                            std::chrono::milliseconds wait) = 0;
  // How many of the bytes written so far the peer has not acknowledged yet;
  // std::nullopt where the system cannot tell.
  virtual std::optional<std::uint64_t> unacknowledged() = 0;
  // Shuts down the sending direction: the peer reads the end of the stream
  // after the last byte.
  virtual std::optional<StreamFailure> endSending() = 0;
  // Waits at most `limit` for the peer to send, close or reset.
  virtual std::variant<PeerEvent, StreamFailure> waitForPeer(std::chrono::milliseconds limit) = 0;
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

// A datagram exchange that could not take place: resolution, the socket or
// the sending failed.
struct DatagramFailure {
  std::string error;  // the system's description, in a phrase
};

// The wait for an answer ran out.
struct NoAnswer {};

// Decides whether a datagram that came from the address asked is the answer.
using AnswerCheck = std::function<bool(std::span<const std::uint8_t>)>;

// The largest datagram that UDP can carry; every answer fits the buffer.
inline constexpr std::size_t kMaxDatagramBytes = 65535;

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

  // Resolves host as connect() does, sends `request` in one UDP datagram to
  // its first address and waits at most `limit` for the answer. Only a
  // datagram from exactly that address and port is looked at, and only one
  // that `isAnswer` takes is given back; every other is dropped and the wait
  // goes on until the limit.
  virtual std::variant<std::vector<std::uint8_t>, NoAnswer, DatagramFailure> exchangeDatagram(
      std::string_view host, std::uint16_t port, std::span<const std::uint8_t> request,
      std::chrono::milliseconds limit, const AnswerCheck& isAnswer) = 0;
};

// This system's implementation.
Network& systemNetwork();

}  // namespace lindra::system
