// Fuzzes the print request reader on arbitrary JSON: it must read a request or
// give a one-line reason, never crash.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "print/print_label.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  simdjson::dom::parser parser;
  simdjson::dom::element value;
  if (parser.parse(reinterpret_cast<const char*>(data), size).get(value) != simdjson::SUCCESS) return 0;
  lindra::print::PrintRequest request;
  if (auto reason = lindra::print::readPrintRequest(value, request)) {
    if (reason->empty() || reason->find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
