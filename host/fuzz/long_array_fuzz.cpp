// Fuzzes the document readers with arrays longer than the parsed document
// counts (0xFFFFFF elements), written out from a compact description: one byte
// that chooses the length, the element's text up to a newline, and a JSON text
// in which the first '@' stands for the array (for instance print_label's
// arguments). The readers must give a one-line reason or read exactly as many
// image bytes as the array has elements, and never write past them.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "json_read.h"
#include "print/print_label.h"
#include "print/request_reader.h"

namespace {

// Short elements keep one run within a gigabyte: the document takes about
// 16 bytes for each element besides the text.
constexpr std::size_t kMaxElementText = 4;

bool isOneLine(const std::string& text) { return !text.empty() && text.find('\n') == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t newline = input.find('\n');
  if (newline == std::string_view::npos || newline == 0 || newline > kMaxElementText) return 0;
  const std::string_view element = input.substr(0, newline);
  const std::string_view shape = input.substr(newline + 1);
  const std::size_t at = shape.find('@');
  if (at == std::string_view::npos) return 0;

  // Short arrays for a quick look, or lengths around the saturated count.
  const std::uint8_t choice = data[0];
  const std::size_t length = choice < 128 ? choice : 0xFFFFFF - 64 + (choice - 128);
  std::string text(shape.substr(0, at));
  text += '[';
  if (length != 0) {
    // Written by doubling: a few large copies instead of millions of small ones.
    const std::size_t first = text.size();
    text.append(element);
    std::size_t written = 1;
    text.reserve(first + length * (element.size() + 1) + shape.size());
    text += ',';
    while (written * 2 <= length) {
      text.append(text, first, written * (element.size() + 1));
      written *= 2;
    }
    text.append(text, first, (length - written) * (element.size() + 1));
    text.back() = ']';
  } else {
    text += ']';
  }
  text.append(shape.substr(at + 1));

  // The document path: the one-pass reader refuses every text that holds more
  // image bytes than a label may have, and leaves the messages to this path.
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (lindra::json::parseDocument(parser, text, root) != simdjson::SUCCESS) return 0;
  simdjson::dom::element value = root;
  if (root.is_object()) {
    for (const auto field : simdjson::dom::object(root)) {
      if (field.key == "request") value = field.value;
    }
  }
  lindra::print::PrintRequest request;
  if (auto reason = lindra::print::readPrintRequest(value, request); reason && !isOneLine(*reason))
    std::abort();
  if (value.is_array()) {
    std::vector<std::uint8_t> image;
    const auto reason = lindra::print::readImageData(value, image, 0xFFFFFF);
    const std::size_t count = lindra::json::countElements(simdjson::dom::array(value));
    if (reason ? !isOneLine(*reason) || !image.empty() : image.size() != count) std::abort();
  }
  return 0;
}
