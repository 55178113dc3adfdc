#pragma once
// print_label: reads and checks the request, selects the media geometry,
// builds the whole raster job in memory and sends it to the printer.
#include "command_result.h"
#include "json_read.h"
#include "print/print_request.h"
#include "system/network.h"

namespace lindra::print {

// Reads the `request` argument; the reason is wrapped by the bridge as
// "invalid args `request` for command `print_label`: {reason}".
json::Reason readPrintRequest(json::Element value, PrintRequest& out);

// Runs the command body on a request that was read, sending over `network`.
CommandResult printLabel(const PrintRequest& request, system::Network& network = system::systemNetwork());

}  // namespace lindra::print
