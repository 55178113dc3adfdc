#pragma once
// print_label: reads and checks the request, selects the media geometry,
// builds the whole raster job in memory and sends it to the printer.
#include "command_result.h"
#include "print/print_request.h"
#include "system/network.h"

namespace lindra::print {

// Runs the command body on a request that was read, sending over `network`.
CommandResult printLabel(const PrintRequest& request, system::Network& network = system::systemNetwork());

}  // namespace lindra::print
