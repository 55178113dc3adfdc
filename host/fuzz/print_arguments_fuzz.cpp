// Fuzzes the one-pass reader of print_label's arguments against the document
// path: whenever the one-pass reader reads a request, the text must be valid
// JSON and the document path must read the very same request from it.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "json_read.h"
#include "print/print_label.h"
#include "print/request_reader.h"

namespace {

using lindra::print::PrintRequest;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameRequest(const PrintRequest& a, const PrintRequest& b) {
  return a.config.printerIp == b.config.printerIp && a.config.printerPort == b.config.printerPort &&
         sameBits(a.config.designHeightInches, b.config.designHeightInches) && a.config.dpi == b.config.dpi &&
         a.config.media == b.config.media && a.config.autoCut == b.config.autoCut &&
         a.config.continuousFeedMarginDots == b.config.continuousFeedMarginDots &&
         a.imageData == b.imageData && a.width == b.width && a.height == b.height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PrintRequest fast;
  if (!lindra::print::readPrintArgumentsInOnePass(text, fast)) return 0;

  simdjson::dom::parser parser;
  simdjson::dom::element root;
  simdjson::dom::object arguments;
  if (lindra::json::parseDocument(parser, text, root) != simdjson::SUCCESS) std::abort();
  if (root.get(arguments) != simdjson::SUCCESS) std::abort();
  std::optional<simdjson::dom::element> value;
  for (const auto field : arguments) {
    if (field.key == "request") value = field.value;
  }
  PrintRequest document;
  if (!value || lindra::print::readPrintRequest(*value, document)) std::abort();
  if (!sameRequest(fast, document)) std::abort();
  return 0;
}
