// Fuzzes the readers with arrays around 0xFFFFFF elements (where simdjson's
// document stops counting), written out from a compact description: one byte
// that chooses the length, the element's text up to a newline, and a JSON text
// in which the first '@' stands for the array (for instance print_label's
// arguments, with the array as imageData). The readers must give a one-line reason or read exactly as
// many image bytes as the array has elements, and never write past them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "print/request_reader.h"
#include "testing/json_value.h"

namespace {

// Short elements keep one run within a gigabyte.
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

  namespace json = lindra::json;
  // An object is read as print_label's arguments (the request under its
  // "request" key), anything else as the request itself.
  lindra::print::PrintRequest request;
  auto readRequest = [&](std::size_t, json::Value value) {
    return lindra::print::readPrintRequest(value, request);
  };
  json::Fields<1> fields;
  const json::Outcome read =
      text.starts_with('{')
          ? json::readObjectText(
                text,
                [&](json::ondemand::object& object) {
                  return json::Outcome::notJson(json::readFields(
                      object, std::array<std::string_view, 1>{"request"}, fields, readRequest));
                })
          : json::testing::readJsonValue(text, [&](json::Value value) { return readRequest(0, value); });
  if (fields.reasons[0] && !isOneLine(*fields.reasons[0])) std::abort();
  if (read.error) return 0;  // not JSON
  if (read.reason && !isOneLine(*read.reason)) std::abort();

  std::size_t count = 0;
  const json::Outcome counted = json::testing::readJsonValue(text, [&](json::Value value) {
    json::ondemand::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) return json::Outcome::refused("not an array");
    for (auto entry : array) {
      json::Value element;
      if (const auto error = entry.get(element)) return json::Outcome::notJson(error);
      if (const auto error = json::skipValue(element)) return json::Outcome::notJson(error);
      ++count;
    }
    return json::Outcome();
  });
  if (counted.error || counted.reason) return 0;
  std::vector<std::uint8_t> image;
  const json::Outcome outcome = json::testing::readJsonValue(
      text, [&](json::Value value) { return lindra::print::readImageData(value, image, 0xFFFFFF); });
  if (outcome.error) std::abort();  // read as JSON above
  if (outcome.reason ? !isOneLine(*outcome.reason) || !image.empty() : image.size() != count) std::abort();
  return 0;
}
