// Fuzzes the print request reader on arbitrary JSON: it must read a request or
// give a one-line reason, never crash.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json_read.h"
#include "print/print_label.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  simdjson::dom::parser parser;
  simdjson::dom::element value;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (lindra::json::parseDocument(parser, text, value) != simdjson::SUCCESS) return 0;
  lindra::print::PrintRequest request;
  if (auto reason = lindra::print::readPrintRequest(value, request)) {
    if (reason->empty() || reason->find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
