/*
 * Reads each command's arguments, passes them to the print code with the context's network, and
 * turns the outcome into a JSON answer. Nothing is sent until the arguments have been read in
 * full, so a refusal leaves the printer alone.
 */
#include "commands/printer_commands.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "json/json_read.h"
#include "print/print_label.h"
#include "print/printer_address.h"
#include "print/printer_link.h"
#include "print/request_reader.h"

namespace lindra {

CommandResult runTestConnection(const CommandInput& input, const AppContext& app) {
  std::string ip;
  std::uint16_t port = 0;
  // The position in this array is the `key` the lambda receives: 0 is ip, 1 is port. Reordering
  // the names means changing the lambda too, and it changes which bad argument is reported first.
  if (auto refusal = readArguments(input, std::array<std::string_view, 2>{"ip", "port"},
                                   [&](std::size_t key, json::Value v) {
                                     return key == 0 ? json::readString(v, ip) : json::readU16(v, port);
                                   })) {
    return CommandResult::failure(*refusal);
  }
  const print::ConnectionTest test = print::testConnection(*app.network, print::printerHost(ip), port);
  return test.connected ? CommandResult::successText(test.message) : CommandResult::failure(test.message);
}

CommandResult runPrintLabel(const CommandInput& input, const AppContext& app) {
  print::PrintRequest request;
  if (auto refusal =
          readArguments(input, std::array<std::string_view, 1>{"request"},
                        [&](std::size_t, json::Value v) { return print::readPrintRequest(v, request); })) {
    return CommandResult::failure(*refusal);
  }
  auto sent = print::printLabel(request, *app.network);
  // The variant holds a string when printing failed and a PrintResult otherwise.
  if (auto* message = std::get_if<std::string>(&sent)) return CommandResult::failure(*message);
  const auto& result = std::get<print::PrintResult>(sent);
  // Keys in a fixed order: target, bytes, message.
  return CommandResult::success("{\"target\":" + json::quote(result.target) +
                                ",\"bytes\":" + std::to_string(result.bytes) +
                                ",\"message\":" + json::quote(result.message) + "}");
}

}  // namespace lindra
