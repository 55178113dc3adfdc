// Fuzzes reading a print request and everything after it short of the
// network: a request is read or refused with one line, and every request that
// passes its checks converts into a stream of exactly the promised length
// that starts with the header and ends with 1A.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "print/media_geometry.h"
#include "print/print_label.h"
#include "print/raster_job.h"
#include "print/request_check.h"

namespace {

void requireOneLine(const std::string& text) {
  if (text.empty() || text.find('\n') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  simdjson::dom::parser parser;
  simdjson::dom::element value;
  if (parser.parse(reinterpret_cast<const char*>(data), size).get(value) != simdjson::SUCCESS) return 0;
  lindra::print::PrintRequest request;
  if (auto reason = lindra::print::readPrintRequest(value, request)) {
    requireOneLine(*reason);
    return 0;
  }
  if (auto message = lindra::print::checkPrintRequest(request)) {
    requireOneLine(*message);
    return 0;
  }
  const auto geometry = lindra::print::selectMediaGeometry(request.config);
  const auto job = lindra::print::buildRasterJob(request, geometry);
  if (job.size() != lindra::print::rasterJobSize(geometry) || job.size() < 443 || job[400] != 0x1B ||
      job.back() != 0x1A) {
    std::abort();
  }
  return 0;
}
