#pragma once
// The command bridge's host side: finds a call's row in the command table,
// and runs it (its body reads the arguments in table order).
#include <optional>
#include <string_view>

#include "commands/command_context.h"
#include "commands/command_result.h"

namespace lindra {

// std::nullopt when the name matches no command (declined): nothing runs.
// argsJson is the JSON text of the arguments object.
std::optional<CommandResult> dispatchCommand(std::string_view command, std::string_view argsJson,
                                             const AppContext& app);

// The bridge's refusal of a name that matches no command.
CommandResult commandNotFound(std::string_view command);

// What the bridge sends back: a declined call becomes
// "Command {command} not found".
CommandResult answerCommandCall(std::string_view command, std::string_view argsJson, const AppContext& app);

}  // namespace lindra
