#pragma once
// The command bridge's host side: matches a call against the four commands,
// reads the arguments in table order and runs the command.
#include <optional>
#include <string>
#include <string_view>

#include "command_result.h"
#include "product.h"
#include "system/files.h"
#include "system/network.h"

namespace lindra {

// What the commands learn from the running application: its identifier (the
// per-user settings directory's name) and the system's files and sockets.
struct AppContext {
  std::string identifier = product::kIdentifier;
  system::Files* files = &system::systemFiles();
  system::Network* network = &system::systemNetwork();
};

// std::nullopt when the name matches none of the four commands (declined).
// argsJson is the JSON text of the arguments object.
std::optional<CommandResult> dispatchCommand(std::string_view command, std::string_view argsJson,
                                             const AppContext& app);

// What the bridge sends back: a declined call becomes
// "Command {command} not found".
CommandResult answerCommandCall(std::string_view command, std::string_view argsJson, const AppContext& app);

}  // namespace lindra
