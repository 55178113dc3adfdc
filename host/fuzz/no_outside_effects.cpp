// Link-time replacements for the only two places where commands reach the
// outside (the printer socket and the settings file), for the fuzz targets.
// They answer like the real ones would without doing anything.
#include "print/printer_link.h"
#include "settings_file.h"

namespace lindra {

LoadOutcome loadConfig(const std::string& identifier) {
  if (identifier.empty())
    return {false, std::nullopt, "Could not locate user settings directory: unknown path"};
  return {true, std::string("printerIp=127.0.0.1\n"), {}};
}

SaveOutcome saveConfig(const std::string& identifier, const std::string& contents) {
  return {true, "/nowhere/" + identifier + "/config.properties (" + std::to_string(contents.size()) + ")"};
}

namespace print {

std::string toJson(const PrintResult& result) {
  return "{\"target\":" + json::quote(result.target) + ",\"bytes\":" + std::to_string(result.bytes) +
         ",\"message\":" + json::quote(result.message) + "}";
}

std::variant<PrintResult, std::string> sendToPrinter(std::string_view ip, std::uint16_t port,
                                                     std::span<const std::uint8_t> stream) {
  // Touch every byte so the sanitizers see a stream that is not wholly valid.
  std::uint64_t sum = 0;
  for (const std::uint8_t byte : stream) sum += byte;
  const std::string address = std::string(ip) + ":" + std::to_string(port);
  return PrintResult{address, stream.size(),
                     "Print data sent to " + address + " (" + std::to_string(sum) + ")"};
}

CommandResult testConnection(std::string_view ip, std::uint16_t port) {
  return CommandResult::successText("Connection OK: " + std::string(ip) + ":" + std::to_string(port));
}

}  // namespace print
}  // namespace lindra
