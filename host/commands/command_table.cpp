/*
 * Ties command names to the lane their jobs queue on and the function that runs them, in one
 * constant table that callers can walk whole or search by name.
 */
#include "commands/command_table.h"

#include <algorithm>
#include <array>

#include "commands/printer_commands.h"
#include "commands/settings_commands.h"
#include "commands/status_command.h"

namespace lindra {

namespace {

constexpr std::array kCommands{
    CommandRow{"load_config", Lane::settings, runLoadConfig},
    CommandRow{"save_config", Lane::settings, runSaveConfig},
    CommandRow{"test_connection", Lane::printer, runTestConnection},
    CommandRow{"print_label", Lane::printer, runPrintLabel},
    CommandRow{"printer_status", Lane::printer, runPrinterStatus},
};

}  // namespace

std::span<const CommandRow> commandTable() { return kCommands; }

// The match is exact, including case: load_Config finds no row and gives null. A returned row
// stays valid throughout the run.
const CommandRow* findCommand(std::string_view name) {
  const auto* row = std::find_if(kCommands.begin(), kCommands.end(),
                                 [name](const CommandRow& command) { return command.name == name; });
  return row == kCommands.end() ? nullptr : row;
}

}  // namespace lindra
