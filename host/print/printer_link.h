#pragma once
// The printer link: one TCP connection per exchange, 4 s to connect, 8 s send
// limit, nothing read back.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "command_result.h"
#include "system/network.h"

namespace lindra::print {

struct PrintResult {
  std::string target;  // "{ip}:{port}"
  std::uint64_t bytes = 0;
  std::string message;  // "Print data sent to {address} ({bytes} bytes)"
};

// JSON object text with keys in the order "target", "bytes", "message".
std::string toJson(const PrintResult& result);

// Writes the whole stream over a fresh connection; a PrintResult or the
// link's one-line message.
std::variant<PrintResult, std::string> sendToPrinter(system::Network& network, std::string_view ip,
                                                     std::uint16_t port,
                                                     std::span<const std::uint8_t> stream);

// test_connection: opens and closes a connection without writing; answers
// "Connection OK: {ip}:{port}" or the link's message.
CommandResult testConnection(system::Network& network, std::string_view ip, std::uint16_t port);

// The same over this system's sockets.
std::variant<PrintResult, std::string> sendToPrinter(std::string_view ip, std::uint16_t port,
                                                     std::span<const std::uint8_t> stream);
CommandResult testConnection(std::string_view ip, std::uint16_t port);

}  // namespace lindra::print
