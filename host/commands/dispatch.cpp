/*
 * Turns a command name and its argument text into a result by running the matching table row, or
 * into a fixed refusal when no row matches.
 */
#include "commands/dispatch.h"

#include <string>

#include "commands/command_table.h"

namespace lindra {

std::optional<CommandResult> dispatchCommand(std::string_view command, std::string_view argsJson,
                                             const AppContext& app) {
  const CommandRow* row = findCommand(command);
  if (row == nullptr) return std::nullopt;
  // The name travels with the arguments, so a refusal can say which command it concerns.
  return row->run(CommandInput{command, argsJson}, app);
}

CommandResult commandNotFound(std::string_view command) {
  return CommandResult::failure("Command " + std::string(command) + " not found");
}

CommandResult answerCommandCall(std::string_view command, std::string_view argsJson, const AppContext& app) {
  // A command that fails still yields a value and is returned as it is.
  if (auto result = dispatchCommand(command, argsJson, app)) return *std::move(result);
  return commandNotFound(command);
}

}  // namespace lindra
