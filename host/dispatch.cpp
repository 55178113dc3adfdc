/*
 * Turns a command name and its JSON arguments into one CommandResult. The name is matched to an
 * enum value, the switch picks a runner, and the runner reads its arguments through readArguments
 * before it touches files or the network, so a refused call has no effect outside. Results are
 * either plain text or JSON put together here. The system objects all come from the AppContext,
 * which lets a test or fuzz target pass its own.
 */
#include "dispatch.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "discovery/printer_search.h"
#include "json_read.h"
#include "print/print_label.h"
#include "print/printer_address.h"
#include "print/printer_link.h"
#include "print/request_reader.h"
#include "settings_file.h"

namespace lindra {

namespace {

// A new command needs a value here, its name in matchCommand and a case in dispatchCommand.
enum class Command { LoadConfig, SaveConfig, TestConnection, PrintLabel, FindPrinters };

// Names are compared whole and byte for byte.
std::optional<Command> matchCommand(std::string_view name) {
  if (name == "load_config") return Command::LoadConfig;
  if (name == "save_config") return Command::SaveConfig;
  if (name == "test_connection") return Command::TestConnection;
  if (name == "print_label") return Command::PrintLabel;
  if (name == "find_printers") return Command::FindPrinters;
  return std::nullopt;
}

std::string missingKey(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalidArgs(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

// Empty text counts as blank too, because nothing is found in it. The four characters are the
// whitespace JSON allows.
bool isBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Reads a command's arguments object in one pass: each of `keys` is read with
// readArgument(index, value), a key given twice taking its last value. The
// refusal is that of the first key in table order that is missing or
// unreadable, unless the text is not JSON anywhere, which is refused first.
template <std::size_t N, typename ReadArgument>
std::optional<std::string> readArguments(std::string_view command, std::string_view argsJson,
                                         const std::array<std::string_view, N>& keys,
                                         ReadArgument readArgument) {
  // An empty object still goes through the key checks, so blank text for save_config gives
  // "command save_config missing required key contents".
  if (isBlank(argsJson)) argsJson = "{}";  // a call without arguments
  json::Fields<N> fields;
  const json::Outcome outcome = json::readObjectText(argsJson, [&](json::ondemand::object& object) {
    // readArgument writes straight into the caller's variables while the object is being read.
    // After a refusal some of them may already be filled, so a caller must return without using
    // them.
    return json::Outcome::notJson(json::readFields(object, keys, fields, readArgument));
  });
  if (outcome.error) {
    return "invalid args for command `" + std::string(command) + "`: not valid JSON (" +
           simdjson::error_message(outcome.error) + ")";
  }
  if (outcome.reason) return "invalid args for command `" + std::string(command) + "`: " + *outcome.reason;
  // The index i means the same key in keys, present and reasons. For test_connection with no ip
  // and an unreadable port, i = 0 finds ip missing and returns, so the port's reason is not
  // reported.
  for (std::size_t i = 0; i < N; ++i) {
    if (!fields.present[i]) return missingKey(command, keys[i]);
    if (fields.reasons[i]) return invalidArgs(command, keys[i], *fields.reasons[i]);
  }
  return std::nullopt;
}

CommandResult runLoadConfig(const AppContext& app) {
  LoadOutcome outcome = loadConfig(*app.files, app.identifier);
  if (!outcome.ok) return CommandResult::failure(outcome.error);
  // No text without an error becomes JSON null, which the interface can tell from an empty file's
  // empty string. The result thus has three shapes: null, a string, or the object below.
  if (!outcome.text) return CommandResult::success("null");
  if (!outcome.readAsWindows1252) return CommandResult::successText(*outcome.text);
  // The interface says how the file was read.
  return CommandResult::success("{\"text\":" + json::quote(*outcome.text) +
                                ",\"encoding\":\"windows-1252\"}");
}

CommandResult runSaveConfig(std::string_view argsJson, const AppContext& app) {
  std::string contents;
  if (auto refusal =
          readArguments("save_config", argsJson, std::array<std::string_view, 1>{"contents"},
                        [&](std::size_t, json::Value v) { return json::readString(v, contents); })) {
    return CommandResult::failure(*refusal);
  }
  SaveOutcome outcome = saveConfig(*app.files, app.identifier, contents);
  // One field serves both outcomes: the reason when ok is false, the path once the file is saved.
  if (!outcome.ok) return CommandResult::failure(outcome.pathOrError);
  if (!outcome.backup) return CommandResult::successText(outcome.pathOrError);
  // The interface tells the user where the file that could not be read was kept.
  return CommandResult::success("{\"path\":" + json::quote(outcome.pathOrError) +
                                ",\"backup\":" + json::quote(*outcome.backup) + "}");
}

CommandResult runTestConnection(std::string_view argsJson, const AppContext& app) {
  std::string ip;
  // The starting value never reaches the connection test, since a call without a readable port is
  // refused first.
  std::uint16_t port = 0;
  if (auto refusal = readArguments("test_connection", argsJson, std::array<std::string_view, 2>{"ip", "port"},
                                   [&](std::size_t key, json::Value v) {
                                     // key is the position in the array above, where 0 is ip and 1
                                     // is port. Reordering the names without changing this test
                                     // would read each value as the other's type.
                                     return key == 0 ? json::readString(v, ip) : json::readU16(v, port);
                                   })) {
    return CommandResult::failure(*refusal);
  }
  const print::ConnectionTest test = print::testConnection(*app.network, print::printerHost(ip), port);
  // The message is sent either way; connected only decides whether it travels as success or
  // failure.
  return test.connected ? CommandResult::successText(test.message) : CommandResult::failure(test.message);
}

CommandResult runPrintLabel(std::string_view argsJson, const AppContext& app) {
  print::PrintRequest request;
  if (auto refusal =
          readArguments("print_label", argsJson, std::array<std::string_view, 1>{"request"},
                        [&](std::size_t, json::Value v) { return print::readPrintRequest(v, request); })) {
    return CommandResult::failure(*refusal);
  }
  auto sent = print::printLabel(request, *app.network);
  // printLabel gives either a message saying why it failed or a PrintResult, so once the string is
  // ruled out the std::get below cannot throw.
  if (auto* message = std::get_if<std::string>(&sent)) return CommandResult::failure(*message);
  const auto& result = std::get<print::PrintResult>(sent);
  // Keys in a fixed order: target, bytes, message.
  return CommandResult::success("{\"target\":" + json::quote(result.target) +
                                ",\"bytes\":" + std::to_string(result.bytes) +
                                ",\"message\":" + json::quote(result.message) + "}");
}

}  // namespace

std::optional<CommandResult> dispatchCommand(std::string_view command, std::string_view argsJson,
                                             const AppContext& app) {
  const std::optional<Command> matched = matchCommand(command);
  // An empty result means only that the name is unknown. A known command that fails still returns
  // a CommandResult, so callers can tell the two apart.
  if (!matched) return std::nullopt;
  switch (*matched) {
    case Command::LoadConfig:
      // load_config takes no arguments, so whatever was sent is not even parsed.
      return runLoadConfig(app);
    case Command::SaveConfig:
      return runSaveConfig(argsJson, app);
    case Command::TestConnection:
      return runTestConnection(argsJson, app);
    case Command::PrintLabel:
      return runPrintLabel(argsJson, app);
    case Command::FindPrinters:
      // Takes no arguments; it searches only because the user asked.
      if (app.services == nullptr || app.broadcast == nullptr) {
        return CommandResult::failure("This copy of the program cannot search the network.");
      }
      return CommandResult::success(
          discovery::searchReportJson(discovery::searchPrinters(*app.services, *app.broadcast)));
  }
  return runLoadConfig(app);
}

CommandResult answerCommandCall(std::string_view command, std::string_view argsJson, const AppContext& app) {
  // The result is a local about to go away, so its contents are moved out instead of copied.
  if (auto result = dispatchCommand(command, argsJson, app)) return *std::move(result);
  return CommandResult::failure("Command " + std::string(command) + " not found");
}

}  // namespace lindra
