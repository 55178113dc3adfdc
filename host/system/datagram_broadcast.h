#pragma once
// One UDP datagram sent to the broadcast address of every IPv4 interface
// that is up (loopback aside), and the answers gathered for a while. One
// implementation per system (system/posix/, system/win32/); tests pass their
// own. Which addresses the interfaces give is the same everywhere.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "system/network.h"

namespace lindra::system {

// One IPv4 address of an interface, in host byte order.
struct InterfaceAddress {
  bool up = false;
  bool loopback = false;
  bool canBroadcast = false;
  std::uint32_t address = 0;
  std::uint32_t netmask = 0;
};

// The broadcast addresses to send to, each once, in the interfaces' order:
// each subnet's address with every host bit set. Interfaces that are down,
// loopback, cannot broadcast, or have no host bits (a /31 or /32) are left
// out.
std::vector<std::uint32_t> broadcastTargets(const std::vector<InterfaceAddress>& interfaces);

// "192.0.2.255"
std::string ipv4Text(std::uint32_t address);

struct BroadcastAnswer {
  std::string from;  // numeric IPv4 address of the sender
  std::vector<std::uint8_t> bytes;
};

struct BroadcastOutcome {
  std::vector<std::string> targets;  // the broadcast addresses the datagram went to
  std::vector<BroadcastAnswer> answers;
};

// Bounds on what a broadcast gathers: the answers come from any device.
struct BroadcastLimits {
  std::chrono::milliseconds gather{2000};
  std::size_t maxAnswers = 256;
  std::size_t maxAnswerBytes = 4096;  // a longer datagram is dropped
};

class DatagramBroadcast {
 public:
  virtual ~DatagramBroadcast() = default;
  // Sends `request` to `port` at each broadcast target and gathers for
  // `limits.gather` the datagrams that come back from that port and that
  // `isAnswer` takes, at most `limits.maxAnswers` of them (the wait ends
  // early when that many came). No target at all is no failure: the outcome
  // says so by its empty list. A failure means nothing could be sent.
  virtual std::variant<BroadcastOutcome, DatagramFailure> broadcast(std::uint16_t port,
                                                                    std::span<const std::uint8_t> request,
                                                                    const BroadcastLimits& limits,
                                                                    const AnswerCheck& isAnswer) = 0;
  // The system's IPv4 interfaces, as the broadcast sees them.
  virtual std::variant<std::vector<InterfaceAddress>, DatagramFailure> interfaces() = 0;
};

// This system's implementation.
DatagramBroadcast& systemDatagramBroadcast();

}  // namespace lindra::system
