#include "json_read.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "json_numbers.h"

namespace lindra::json {

namespace {

std::string formatDouble(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, end);
  // Follow the usual reader wording: a whole float still shows as "300.0".
  if (text.find_first_of(".eEn") == std::string::npos) {
    // An exponent already marks a float, as in "1e+30", and the "n" keeps the suffix off "inf" and
    // "nan".
    text += ".0";
  }
  return text;
}

// A number's text as written, cut short when it would swamp the message.
std::string shownNumber(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return std::string(text);
  // The dots count towards the limit: a 50-digit integer shows its first 37 digits and "...".
  return std::string(text.substr(0, kShown - 3)) + "...";
}

// The document's count of an array's elements stops at this value.
constexpr std::size_t kSaturatedCount = 0xFFFFFF;

}  // namespace

simdjson::error_code parseDocument(simdjson::dom::parser& parser, std::string_view text, Element& root) {
  // Must come first, or a string in the new text could still match the previous document's marker.
  forgetStandIns();
  const simdjson::error_code error = parser.parse(text.data(), text.size()).get(root);
  if (error != simdjson::NUMBER_ERROR) return error;
  const std::optional<std::string> replaced = replaceOutsizedNumbers(text);
  // Nothing was swapped, so the number is malformed rather than too large and the first error
  // stands.
  if (!replaced) return error;
  // The parser keeps its own copy of the strings, so root outlives the local text but not the
  // parser's next parse.
  return parser.parse(*replaced).get(root);
}

std::size_t countElements(simdjson::dom::array values) {
  const std::size_t count = values.size();
  if (count < kSaturatedCount) return count;
  std::size_t counted = 0;
  // At the cap the stored count may be too low, so only walking the array gives the true one.
  for ([[maybe_unused]] Element element : values) ++counted;
  return counted;
}

std::string describeFound(Element value) {
  using simdjson::dom::element_type;
  if (const std::optional<OutsizedNumber> number = outsizedNumber(value)) {
    return (number->integer ? "integer `" : "floating point `") + shownNumber(number->text) + "`";
  }
  switch (value.type()) {
    case element_type::ARRAY:
      return "sequence";
    case element_type::OBJECT:
      return "map";
    case element_type::INT64:
      return "integer `" + std::to_string(int64_t(value)) + "`";
    case element_type::UINT64:
      return "integer `" + std::to_string(uint64_t(value)) + "`";
    case element_type::DOUBLE:
      return "floating point `" + formatDouble(double(value)) + "`";
    case element_type::STRING:
      // Quoting escapes line breaks, which keeps the reason on one line.
      return "string " + quote(std::string_view(value));
    case element_type::BOOL:
      return bool(value) ? "boolean `true`" : "boolean `false`";
    case element_type::NULL_VALUE:
      return "null";
  }
  return "unknown value";
}

std::string invalidType(Element found, std::string_view expected) {
  return "invalid type: " + describeFound(found) + ", expected " + std::string(expected);
}

std::string invalidValue(Element found, std::string_view expected) {
  return "invalid value: " + describeFound(found) + ", expected " + std::string(expected);
}

Reason readString(Element value, std::string& out) {
  if (!value.is_string() || outsizedNumber(value)) {
    return invalidType(value, "a string");
  }
  out = std::string(std::string_view(value));
  return std::nullopt;
}

Reason readUnsigned(Element value, std::uint64_t max, std::string_view typeName, std::uint64_t& out) {
  using simdjson::dom::element_type;
  switch (value.type()) {
    case element_type::UINT64: {
      const auto number = uint64_t(value);
      if (number > max) {
        return invalidValue(value, typeName);
      }
      out = number;
      return std::nullopt;
    }
    case element_type::INT64: {
      const auto number = int64_t(value);
      // The sign test comes first because -1 cast to unsigned would pass the u64 limit. For u16,
      // 70000 exceeds 65535 and is an invalid value.
      if (number < 0 || static_cast<uint64_t>(number) > max) {
        return invalidValue(value, typeName);
      }
      out = static_cast<uint64_t>(number);
      return std::nullopt;
    }
    case element_type::STRING:
      if (const std::optional<OutsizedNumber> number = outsizedNumber(value); number && number->integer) {
        return invalidValue(value, typeName);
      }
      return invalidType(value, typeName);
    default:
      return invalidType(value, typeName);
  }
}

namespace {

// Reads an unsigned number bounded by the range of the narrower type it lands in.
template <typename Narrow>
Reason readNarrowUnsigned(Element value, std::string_view typeName, Narrow& out) {
  std::uint64_t number = 0;
  if (auto reason = readUnsigned(value, std::numeric_limits<Narrow>::max(), typeName, number)) {
    return reason;
  }
  // Lossless, since readUnsigned has already refused anything above Narrow's maximum.
  out = static_cast<Narrow>(number);
  return std::nullopt;
}

}  // namespace

Reason readU16(Element value, std::uint16_t& out) { return readNarrowUnsigned(value, "u16", out); }

Reason readU32(Element value, std::uint32_t& out) { return readNarrowUnsigned(value, "u32", out); }

Reason readU64(Element value, std::uint64_t& out) {
  return readUnsigned(value, std::numeric_limits<std::uint64_t>::max(), "u64", out);
}

Reason readBool(Element value, bool& out) {
  if (!value.is_bool()) {
    return invalidType(value, "a boolean");
  }
  out = bool(value);
  return std::nullopt;
}

Reason readF64(Element value, double& out) {
  using simdjson::dom::element_type;
  switch (value.type()) {
    case element_type::DOUBLE:
      out = double(value);
      return std::nullopt;
    case element_type::INT64:
      // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
      out = static_cast<double>(int64_t(value));
      return std::nullopt;
    case element_type::UINT64:
      out = static_cast<double>(uint64_t(value));
      return std::nullopt;
    case element_type::STRING:
      if (const std::optional<OutsizedNumber> number = outsizedNumber(value)) {
        // A 25-digit integer converts here with rounding, while 1e400 gives nothing and is
        // refused.
        const std::optional<double> converted = numberValue(number->text);
        if (!converted) return invalidValue(value, "f64");
        out = *converted;
        return std::nullopt;
      }
      return invalidType(value, "f64");
    default:
      return invalidType(value, "f64");
  }
}

std::string quote(std::string_view text) {
  // The replace handler substitutes invalid UTF-8, where the default one would throw.
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace lindra::json
