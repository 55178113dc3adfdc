#pragma once
// print_label: reads and checks the request, selects the media geometry,
// builds the whole raster job in memory and sends it to the printer.
#include <string>
#include <variant>

#include "print/print_request.h"
#include "print/printer_link.h"
#include "system/network.h"

namespace lindra::print {

// Runs the command body on a request that was read, sending over `network`:
// what was sent, or the one-line message why nothing was.
std::variant<PrintResult, std::string> printLabel(const PrintRequest& request,
                                                  system::Network& network = system::systemNetwork());

}  // namespace lindra::print
