#include "print/printer_link.h"

namespace lindra::print {

std::string toJson(const PrintResult& result) {
  return "{\"target\":" + json::quote(result.target) + ",\"bytes\":" + std::to_string(result.bytes) +
         ",\"message\":" + json::quote(result.message) + "}";
}

std::variant<PrintResult, std::string> sendToPrinter(std::string_view ip, std::uint16_t port,
                                                     std::span<const std::uint8_t>) {
  return "Could not connect to " + std::string(ip) + ":" + std::to_string(port) + ": not yet available";
}

CommandResult testConnection(std::string_view ip, std::uint16_t port) {
  return CommandResult::failure("Could not connect to " + std::string(ip) + ":" + std::to_string(port) +
                                ": not yet available");
}

}  // namespace lindra::print
