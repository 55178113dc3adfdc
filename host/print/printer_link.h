#pragma once
// The printer link: one TCP connection per exchange, 4 s to connect, 8 s
// without progress at most; a print counts as sent once the printer has
// taken every byte.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "system/network.h"

namespace lindra::print {

struct PrintResult {
  std::string target;  // "{ip}:{port}"
  std::uint64_t bytes = 0;
  std::string message;  // "Print data sent to {address} ({bytes} bytes)"
};

// How long a print waits on the printer.
struct DeliveryLimits {
  system::LinkLimits link;
  // Neither a byte acknowledged nor the end of the printer's stream for this
  // long after the last write: the print fails, "timed out".
  std::chrono::milliseconds stall{8000};
  // Every byte acknowledged while the printer keeps its side open: sent once
  // this has passed without a reset.
  std::chrono::milliseconds settle{2000};
  // How long one write waits for room, and how often the acknowledged count
  // is looked at while nothing happens.
  std::chrono::milliseconds step{10};
};

// Writes the whole stream over a fresh connection, ends the sending side and
// waits until the printer has taken every byte (its end of stream, or every
// byte acknowledged and nothing more for `settle`); a PrintResult or the
// link's one-line message.
std::variant<PrintResult, std::string> sendToPrinter(system::Network& network, std::string_view ip,
                                                     std::uint16_t port, std::span<const std::uint8_t> stream,
                                                     const DeliveryLimits& limits = {});

// What test_connection found: whether it connected, and the one line to show,
// "Connection OK: {ip}:{port}" or the link's message.
struct ConnectionTest {
  bool connected = false;
  std::string message;
};

// Opens and closes a connection without writing. A host name is named with
// the address it resolved to: "Connection OK: {ip}:{port} ({address})".
ConnectionTest testConnection(system::Network& network, std::string_view ip, std::uint16_t port);

}  // namespace lindra::print
