/*
 * Asks a printer for its status and writes the reply as one JSON object. runPrinterStatus reads
 * the arguments, queries the printer through the context's network and hands a good reading to
 * statusJson, which uses the two small helpers. A printer that cannot be read is still a
 * successful answer, with available false and the reason.
 */
#include "commands/status_command.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "json/json_read.h"
#include "print/printer_address.h"
#include "print/printer_status.h"

namespace lindra {

namespace {

std::string textList(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (const std::string& text : texts) {
    // The length is 1 while there is just the opening bracket, so the first text gets no comma; an
    // empty list gives [].
    if (out.size() > 1) out += ',';
    out += json::quote(text);
  }
  return out + "]";
}

const char* kindName(print::LoadedRoll::Kind kind) {
  switch (kind) {
    case print::LoadedRoll::Kind::None:
      return "none";
    case print::LoadedRoll::Kind::Continuous:
      return "continuous";
    case print::LoadedRoll::Kind::DieCut:
      return "die-cut";
    // Leaves the switch for the final return, which also covers a value outside the enum.
    case print::LoadedRoll::Kind::Unknown:
      break;
  }
  return "unknown";
}

std::string statusJson(const print::PrinterStatus& read) {
  const print::QlStatus& status = read.status;
  const print::LoadedRoll& roll = status.roll;
  std::vector<std::string> busy = status.busy;
  // Printing goes to the front of a copy: a busy list of \"x\" becomes \"printing\", \"x\", and
  // the reading itself is unchanged.
  if (status.printing) busy.insert(busy.begin(), "printing");
  // Texts that come from the reading go through json::quote; the kind and phase are fixed plain
  // words and are written directly.
  return std::string("{\"available\":true") + ",\"model\":" + json::quote(status.model) +
         ",\"description\":" + json::quote(read.description) +
         ",\"roll\":{\"name\":" + json::quote(print::rollName(roll)) + ",\"kind\":\"" + kindName(roll.kind) +
         "\",\"widthMm\":" + std::to_string(roll.widthMm) + ",\"lengthMm\":" + std::to_string(roll.lengthMm) +
         "},\"media\":" + textList(read.match.mediaIds) + ",\"note\":" + json::quote(read.match.note) +
         ",\"errors\":" + textList(status.errors) + ",\"busy\":" + textList(busy) + ",\"phase\":\"" +
         (status.printing ? "printing" : "waiting") + "\"}";
}

}  // namespace

CommandResult runPrinterStatus(const CommandInput& input, const AppContext& app) {
  std::string ip;
  std::uint16_t port = 0;
  std::string community;
  if (auto refusal = readArguments(input, std::array<std::string_view, 3>{"ip", "port", "community"},
                                   [&](std::size_t key, json::Value v) {
                                     if (key == 0) return json::readString(v, ip);
                                     if (key == 1) return json::readU16(v, port);
                                     auto read = json::readString(v, community);
                                     // Returns a failed read as it is, so the community check
                                     // judges a string that was really read.
                                     if (read.error || read.reason) return read;
                                     if (auto problem = print::communityProblem(community)) {
                                       return json::Outcome::refused(*problem);
                                     }
                                     return read;
                                   })) {
    return CommandResult::failure(*refusal);
  }
  auto read = print::readPrinterStatus(*app.network, print::printerHost(ip), port, community);
  // Bad arguments are failures, but an unreadable printer is an answer, so the interface can show
  // why.
  if (auto* why = std::get_if<std::string>(&read)) {
    return CommandResult::success("{\"available\":false,\"why\":" + json::quote(*why) + "}");
  }
  return CommandResult::success(statusJson(std::get<print::PrinterStatus>(read)));
}

}  // namespace lindra
