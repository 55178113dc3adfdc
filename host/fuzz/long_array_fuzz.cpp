// Fuzzes the readers with arrays longer than the parsed document counts
// (0xFFFFFF elements), written out from a compact description: one byte that
// chooses the length, the element's text up to a newline, and the arguments
// text of print_label in which the first '@' stands for the array. The bridge
// must answer with one line and the document readers must never write past
// what they counted.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch.h"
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
  std::string text;
  text.reserve(shape.size() + length * (element.size() + 1) + 2);
  text.append(shape.substr(0, at));
  text += '[';
  for (std::size_t i = 0; i < length; ++i) {
    if (i != 0) text += ',';
    text.append(element);
  }
  text += ']';
  text.append(shape.substr(at + 1));

  const lindra::CommandResult result = lindra::answerCommandCall("print_label", text, lindra::AppContext{});
  if (!result.ok && result.json.find('\n') != std::string::npos) std::abort();

  // The document path itself, whatever the one-pass reader made of the text.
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
