#pragma once
// Typed readers for command arguments, read in one pass over the text with
// simdjson's on-demand parser. Every reader consumes its whole value and
// checks that all of it is JSON, so a text that is not JSON anywhere is
// refused as such, whatever was read before.
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lindra::json {

namespace ondemand = simdjson::ondemand;
using Value = ondemand::value;
using Reason = std::optional<std::string>;

// What reading one value gave: `error` when the text is not JSON there
// (nothing after it can be read), else `reason` when the value is not what
// was expected ("invalid type: string \"9100\", expected u16"), else nothing.
struct Outcome {
  simdjson::error_code error = simdjson::SUCCESS;
  Reason reason;

  static Outcome notJson(simdjson::error_code error) { return {error, std::nullopt}; }
  static Outcome refused(std::string reason) { return {simdjson::SUCCESS, std::move(reason)}; }
};

// Nesting deeper than this many arrays and objects is refused as not JSON.
inline constexpr std::int32_t kMaxDepth = 1024;

// Checks that the value is JSON all the way through and passes over it.
simdjson::error_code skipValue(Value value);

// "invalid type: {found}, expected {expected}", the found value in words:
// "integer `70000`", "floating point `9100.5`", "string \"9100\"",
// "boolean `true`", "null", "sequence", "map".
Outcome invalidType(Value found, std::string_view expected);

Outcome readString(Value value, std::string& out);
// Integers only (no fraction or exponent), 0..max; typeName names the type in
// messages ("u16", "u32", "u64", "u8").
Outcome readUnsigned(Value value, std::uint64_t max, std::string_view typeName, std::uint64_t& out);
Outcome readU16(Value value, std::uint16_t& out);
Outcome readU32(Value value, std::uint32_t& out);
Outcome readU64(Value value, std::uint64_t& out);
Outcome readBool(Value value, bool& out);
// Any JSON number; integers are converted. A magnitude beyond the range of a
// double is out of range.
Outcome readF64(Value value, double& out);

// What readFields found for each of N names.
template <std::size_t N>
struct Fields {
  std::array<bool, N> present{};
  std::array<Reason, N> reasons{};  // of the last value given for each name
};

// Reads an object in one pass: a field whose key is names[i] is read with
// readField(i, value) where it stands, and read again when its key comes
// again, so that its last value stays (as a JSON object read into a map would
// have it); every other value is checked and passed over. Keys are matched
// whole and byte for byte, after unescaping.
template <std::size_t N, typename ReadField>
simdjson::error_code readFields(ondemand::object& object, const std::array<std::string_view, N>& names,
                                Fields<N>& fields, ReadField&& readField) {
  for (auto entry : object) {
    ondemand::field field;
    std::string_view key;
    if (const auto error = std::move(entry).get(field)) return error;
    if (const auto error = field.unescaped_key().get(key)) return error;
    const auto match = std::find(names.begin(), names.end(), key);
    if (match == names.end()) {
      if (const auto error = skipValue(field.value())) return error;
      continue;
    }
    const auto index = static_cast<std::size_t>(match - names.begin());
    Outcome outcome = readField(index, field.value());
    if (outcome.error) return outcome.error;
    fields.present[index] = true;
    fields.reasons[index] = std::move(outcome.reason);
  }
  return simdjson::SUCCESS;
}

// A JSON text parsed for reading, from a padded copy kept per thread: valid
// until the next text is parsed on the same thread.
simdjson::simdjson_result<ondemand::document> parseText(std::string_view text);
// Refuses the root of a text that is not an object: "invalid type: sequence,
// expected a map".
Outcome refuseRootNotAMap(ondemand::document& document);
// TRAILING_CONTENT when anything follows the root value.
simdjson::error_code checkEnd(ondemand::document& document);

// Reads a text whose root is an object with readObject(object), a function
// giving an Outcome.
template <typename ReadObject>
Outcome readObjectText(std::string_view text, ReadObject&& readObject) {
  ondemand::document document;
  if (const auto error = parseText(text).get(document)) return Outcome::notJson(error);
  ondemand::json_type type;
  if (const auto error = document.type().get(type)) return Outcome::notJson(error);
  Outcome outcome;
  if (type == ondemand::json_type::object) {
    ondemand::object object;
    if (const auto error = document.get_object().get(object)) return Outcome::notJson(error);
    outcome = readObject(object);
  } else {
    outcome = refuseRootNotAMap(document);
  }
  if (outcome.error) return outcome;
  if (const auto error = checkEnd(document)) return Outcome::notJson(error);
  return outcome;
}

// JSON text of a string value.
std::string quote(std::string_view text);

}  // namespace lindra::json
