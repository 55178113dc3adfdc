#include "dispatch.h"

#include <simdjson.h>

#include <cstdint>
#include <string>

#include "json_read.h"
#include "print/print_label.h"
#include "print/printer_address.h"
#include "print/printer_link.h"
#include "print/request_reader.h"
#include "settings_file.h"

namespace lindra {

namespace {

enum class Command { LoadConfig, SaveConfig, TestConnection, PrintLabel };

// Names are compared whole and byte for byte.
std::optional<Command> matchCommand(std::string_view name) {
  if (name == "load_config") return Command::LoadConfig;
  if (name == "save_config") return Command::SaveConfig;
  if (name == "test_connection") return Command::TestConnection;
  if (name == "print_label") return Command::PrintLabel;
  return std::nullopt;
}

std::string missingKey(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalidArgs(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Reads the declared arguments one after another; the first failure is kept
// and every later read is skipped, so later keys are never looked at.
class ArgumentReader {
 public:
  ArgumentReader(std::string_view command, simdjson::dom::object args) : command_(command), args_(args) {}

  template <typename Read>
  void read(std::string_view key, Read&& readValue) {
    if (refusal_) return;
    // A key given twice takes its last value, as a JSON object read into a map would.
    std::optional<simdjson::dom::element> value;
    for (const auto field : args_) {
      if (field.key == key) value = field.value;
    }
    if (!value) {
      refusal_ = missingKey(command_, key);
      return;
    }
    if (json::Reason reason = readValue(*value)) {
      refusal_ = invalidArgs(command_, key, *reason);
    }
  }

  const std::optional<std::string>& refusal() const { return refusal_; }

 private:
  std::string_view command_;
  simdjson::dom::object args_;
  std::optional<std::string> refusal_;
};

CommandResult runLoadConfig(const AppContext& app) {
  LoadOutcome outcome = loadConfig(*app.files, app.identifier);
  if (!outcome.ok) return CommandResult::failure(outcome.error);
  if (!outcome.text) return CommandResult::success("null");
  if (!outcome.readAsWindows1252) return CommandResult::successText(*outcome.text);
  // The interface says how the file was read.
  return CommandResult::success("{\"text\":" + json::quote(*outcome.text) +
                                ",\"encoding\":\"windows-1252\"}");
}

CommandResult runSaveConfig(ArgumentReader& args, const AppContext& app) {
  std::string contents;
  args.read("contents", [&](json::Element v) { return json::readString(v, contents); });
  if (args.refusal()) return CommandResult::failure(*args.refusal());
  SaveOutcome outcome = saveConfig(*app.files, app.identifier, contents);
  if (!outcome.ok) return CommandResult::failure(outcome.pathOrError);
  if (!outcome.backup) return CommandResult::successText(outcome.pathOrError);
  // The interface tells the user where the file that could not be read was kept.
  return CommandResult::success("{\"path\":" + json::quote(outcome.pathOrError) +
                                ",\"backup\":" + json::quote(*outcome.backup) + "}");
}

CommandResult runTestConnection(ArgumentReader& args, const AppContext& app) {
  std::string ip;
  std::uint16_t port = 0;
  args.read("ip", [&](json::Element v) { return json::readString(v, ip); });
  args.read("port", [&](json::Element v) { return json::readU16(v, port); });
  if (args.refusal()) return CommandResult::failure(*args.refusal());
  return print::testConnection(*app.network, print::printerHost(ip), port);
}

CommandResult runPrintLabel(ArgumentReader& args, const AppContext& app) {
  print::PrintRequest request;
  args.read("request", [&](json::Element v) { return print::readPrintRequest(v, request); });
  if (args.refusal()) return CommandResult::failure(*args.refusal());
  return print::printLabel(request, *app.network);
}

}  // namespace

std::optional<CommandResult> dispatchCommand(std::string_view command, std::string_view argsJson,
                                             const AppContext& app) {
  const std::optional<Command> matched = matchCommand(command);
  if (!matched) return std::nullopt;
  // load_config takes no arguments, so whatever was sent is not even parsed.
  if (*matched == Command::LoadConfig) return runLoadConfig(app);

  // A print request carries megabytes of pixel numbers: a well-formed one is
  // read in one pass; anything else is refused below, with the same messages.
  if (*matched == Command::PrintLabel) {
    print::PrintRequest request;
    if (print::readPrintArgumentsInOnePass(argsJson, request))
      return print::printLabel(request, *app.network);
  }

  // One parser per thread keeps its buffers between calls.
  thread_local simdjson::dom::parser parser;
  if (isBlank(argsJson)) argsJson = "{}";  // a call without arguments
  simdjson::dom::element root;
  if (auto error = json::parseDocument(parser, argsJson, root)) {
    return CommandResult::failure("invalid args for command `" + std::string(command) +
                                  "`: not valid JSON (" + simdjson::error_message(error) + ")");
  }
  simdjson::dom::object object;
  if (root.get(object) != simdjson::SUCCESS) {
    return CommandResult::failure("invalid args for command `" + std::string(command) +
                                  "`: " + json::invalidType(root, "a map"));
  }

  ArgumentReader args(command, object);
  switch (*matched) {
    case Command::SaveConfig:
      return runSaveConfig(args, app);
    case Command::TestConnection:
      return runTestConnection(args, app);
    case Command::PrintLabel:
      return runPrintLabel(args, app);
    case Command::LoadConfig:
      break;
  }
  return runLoadConfig(app);
}

CommandResult answerCommandCall(std::string_view command, std::string_view argsJson, const AppContext& app) {
  if (auto result = dispatchCommand(command, argsJson, app)) return *std::move(result);
  return CommandResult::failure("Command " + std::string(command) + " not found");
}

}  // namespace lindra
