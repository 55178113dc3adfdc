#pragma once
// load_config and save_config: the settings file's two commands.
#include "commands/command_arguments.h"
#include "commands/command_context.h"
#include "commands/command_result.h"

namespace lindra {

// Takes no arguments: whatever was sent is not even parsed.
CommandResult runLoadConfig(const CommandInput& input, const AppContext& app);
CommandResult runSaveConfig(const CommandInput& input, const AppContext& app);

}  // namespace lindra
