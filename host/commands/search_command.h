#pragma once
// find_printers: the printers on the local network, by DNS-SD and an SNMP
// broadcast, as the interface lists them. It runs only when the user asks.
#include "commands/command_arguments.h"
#include "commands/command_context.h"
#include "commands/command_result.h"

namespace lindra {

// Argument `community`: the SNMP community the search asks with, refused as
// printer_status refuses it. Answers the search's report
// (discovery/printer_search.h), or that this copy cannot search.
CommandResult runFindPrinters(const CommandInput& input, const AppContext& app);

}  // namespace lindra
