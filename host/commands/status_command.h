#pragma once
// printer_status: the printer's status read over SNMP, as the interface
// shows it.
#include "commands/command_arguments.h"
#include "commands/command_context.h"
#include "commands/command_result.h"

namespace lindra {

// Arguments: ip (the printer's host text), port (its SNMP port, 161 on a
// real printer) and community. Answers {"available":true, "model", ...} or
// {"available":false,"why":...}; bad arguments get the bridge's refusals.
CommandResult runPrinterStatus(const CommandInput& input, const AppContext& app);

}  // namespace lindra
