/*
 * Takes one request to the printer: the geometry comes first because both the check and the job
 * builder need it, and a refused request returns its message before a job is built or the network
 * is used.
 */
#include "print/print_label.h"

#include <utility>

#include "print/media_geometry.h"
#include "print/printer_address.h"
#include "print/raster_job.h"
#include "print/request_check.h"

namespace lindra::print {

std::variant<PrintResult, std::string> printLabel(const PrintRequest& request, system::Network& network) {
  const MediaGeometry geometry = selectMediaGeometry(request.config);
  if (auto message = checkPrintRequest(request, geometry)) {
    return *std::move(message);
  }
  // The whole stream exists before any connection is attempted.
  const RasterJob job = buildRasterJob(request, geometry);
  return sendToPrinter(network, printerHost(request.config.printerIp), request.config.printerPort, job);
}

}  // namespace lindra::print
