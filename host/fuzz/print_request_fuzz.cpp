// Fuzzes the print request reader on arbitrary text read as the `request`
// value: it must read a request, give a one-line reason or find the text is
// not JSON, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "print/request_reader.h"
#include "testing/json_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lindra::print::PrintRequest request;
  const lindra::json::Outcome outcome = lindra::json::testing::readJsonValue(
      text, [&](lindra::json::Value value) { return lindra::print::readPrintRequest(value, request); });
  if (outcome.reason && (outcome.reason->empty() || outcome.reason->find('\n') != std::string::npos)) {
    std::abort();
  }
  return 0;
}
