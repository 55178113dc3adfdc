#pragma once
// The host's commands, one row each: the name the interface calls, the lane
// it runs on and its body. Adding a command is one row in command_table.cpp
// (and one in the interface's ui/src/host.ts).
#include <span>
#include <string_view>

#include "commands/command_arguments.h"
#include "commands/command_context.h"
#include "commands/command_result.h"

namespace lindra {

// The settings file's commands and the printer's run on workers of their own
// (command_lanes.h), so a save never waits behind a printer.
enum class Lane { settings, printer };

struct CommandRow {
  std::string_view name;
  Lane lane;
  CommandResult (*run)(const CommandInput& input, const AppContext& app);
};

std::span<const CommandRow> commandTable();

// The row whose name is `name`, compared whole and byte for byte; nullptr
// when there is none.
const CommandRow* findCommand(std::string_view name);

}  // namespace lindra
