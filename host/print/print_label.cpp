#include "print/print_label.h"

#include <variant>

#include "print/media_geometry.h"
#include "print/printer_address.h"
#include "print/printer_link.h"
#include "print/raster_job.h"
#include "print/request_check.h"

namespace lindra::print {

CommandResult printLabel(const PrintRequest& request, system::Network& network) {
  if (auto message = checkPrintRequest(request)) {
    return CommandResult::failure(*message);
  }
  const MediaGeometry geometry = selectMediaGeometry(request.config);
  // The whole stream exists before any connection is attempted.
  const RasterJob job = buildRasterJob(request, geometry);
  auto sent = sendToPrinter(network, printerHost(request.config.printerIp), request.config.printerPort, job);
  if (auto* result = std::get_if<PrintResult>(&sent)) {
    return CommandResult::success(toJson(*result));
  }
  return CommandResult::failure(std::get<std::string>(sent));
}

}  // namespace lindra::print
