#pragma once
// test_connection and print_label: the printer's commands.
#include "commands/command_arguments.h"
#include "commands/command_context.h"
#include "commands/command_result.h"

namespace lindra {

CommandResult runTestConnection(const CommandInput& input, const AppContext& app);
CommandResult runPrintLabel(const CommandInput& input, const AppContext& app);

}  // namespace lindra
