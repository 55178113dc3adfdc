/*
 * Reads JSON scalars into C++ types and words the refusals, telling text that is not JSON (an
 * error code) from a value of the wrong type or range (a reason). A typed reader first asks for
 * the value's type; a mismatch goes through refuse, which still consumes and checks the whole
 * value before it words the message. Numbers pass through readNumber, which falls back on their
 * text when simdjson cannot hold them. skipValue is the recursive check behind containers that
 * nobody reads. parseText supplies the document from buffers kept per thread, and checkEnd belongs
 * after the root value has been consumed.
 */
#include "json/json_read.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "json/json_numbers.h"

namespace lindra::json {

namespace {

using simdjson::error_code;
using simdjson::SUCCESS;

// Gives the shortest digits that read back as the same double: 9100.5 stays "9100.5", while 300
// comes out of to_chars as "300" and needs a suffix.
std::string formatDouble(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, end);
  // Follow the usual reader wording: a whole float still shows as "300.0".
  if (text.find_first_of(".eEn") == std::string::npos) {
    // Not reached for exponent forms such as "1e+22", nor for "inf" and "nan", which the "n" in
    // the set above catches.
    text += ".0";
  }
  return text;
}

// A number's text as written, cut short when it would swamp the message.
std::string shownNumber(std::string_view text) {
  // The limit includes the dots: a number of 41 characters or more shows its first 37 and then
  // "...".
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return std::string(text);
  return std::string(text.substr(0, kShown - 3)) + "...";
}

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isJsonSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isJsonSpace(text.back())) text.remove_suffix(1);
  return text;
}

// True when `raw`, an array's text, holds numbers only ("[1, -2.5e3]"), each
// by the JSON grammar: checked in one scan over megabytes of pixel numbers.
bool isNumberList(std::string_view raw) {
  raw = trimmed(raw);
  // The size test comes first because a lone "[" would pass as both the front and the back.
  if (raw.size() < 2 || raw.front() != '[' || raw.back() != ']') return false;
  const char* p = raw.data() + 1;
  // Stops at the closing bracket, so numberEnd has a bound and does not run on into the text
  // behind the array.
  const char* const end = raw.data() + raw.size() - 1;
  while (p != end && isJsonSpace(*p)) ++p;
  if (p == end) return true;  // []
  for (;;) {
    // A trailing comma ends here: for "[1,]" p equals end after the comma, and numberEnd finds no
    // digit. False means only "not a plain list of numbers"; skipValue then walks the array
    // element by element to find out whether it is JSON.
    p = numberEnd(p, end);
    if (p == nullptr) return false;
    while (p != end && isJsonSpace(*p)) ++p;
    if (p == end) return true;
    if (*p++ != ',') return false;
    while (p != end && isJsonSpace(*p)) ++p;
  }
}

// One JSON number: what simdjson holds of it, or, for a number it does not
// hold (an integer beyond 64 bits, a float beyond a double or with an
// exponent of many digits), what its text says.
struct Number {
  // Tells which member holds the number: one of the three values below, or for the two Big kinds
  // only the text.
  enum class Kind { Unsigned, Signed, Float, BigInteger, BigFloat } kind = Kind::Signed;
  std::uint64_t unsignedValue = 0;
  std::int64_t signedValue = 0;
  double floatValue = 0;
  // A view into the parsed text, not a copy, so a Number must not outlive the document it was read
  // from.
  std::string_view text;  // as written
};

// Reads the number at `value` (a value or a document); NUMBER_ERROR when its
// text is no JSON number.
template <typename V>
error_code readNumber(V& value, Number& out) {
  // A value gives its token as is, a document as a result that may hold an error.
  std::string_view token;
  if constexpr (std::is_same_v<V, Value>) {
    token = value.raw_json_token();
  } else if (const auto error = value.raw_json_token().get(token)) {
    return error;
  }
  while (!token.empty() && isJsonSpace(token.back())) token.remove_suffix(1);
  // Set before the number is converted, since the Big kinds are described from it when the
  // conversion fails.
  out.text = token;
  ondemand::number number;
  if (value.get_number().get(number) == SUCCESS) {
    switch (number.get_number_type()) {
      case ondemand::number_type::unsigned_integer:
        out.kind = Number::Kind::Unsigned;
        out.unsignedValue = number.get_uint64();
        break;
      case ondemand::number_type::signed_integer:
        out.kind = Number::Kind::Signed;
        out.signedValue = number.get_int64();
        break;
      case ondemand::number_type::floating_point_number:
        out.kind = Number::Kind::Float;
        out.floatValue = number.get_double();
        break;
    }
    return SUCCESS;
  }
  // Not held by simdjson: still a number if the grammar says so.
  if (!isNumber(token)) return simdjson::NUMBER_ERROR;
  // Without a fraction or exponent it is an integer too wide for 64 bits, such as
  // 18446744073709551616 (2^64). With one, numberValue decides: 1e400 has no double and becomes
  // BigFloat.
  if (token.find_first_of(".eE") == std::string_view::npos) {
    out.kind = Number::Kind::BigInteger;
  } else if (const std::optional<double> converted = numberValue(token)) {
    out.kind = Number::Kind::Float;
    out.floatValue = *converted;
  } else {
    out.kind = Number::Kind::BigFloat;
  }
  return SUCCESS;
}

std::string describeNumber(const Number& number) {
  switch (number.kind) {
    case Number::Kind::Unsigned:
      return "integer `" + std::to_string(number.unsignedValue) + "`";
    case Number::Kind::Signed:
      return "integer `" + std::to_string(number.signedValue) + "`";
    case Number::Kind::Float:
      return "floating point `" + formatDouble(number.floatValue) + "`";
    case Number::Kind::BigInteger:
      return "integer `" + shownNumber(number.text) + "`";
    case Number::Kind::BigFloat:
      break;
  }
  return "floating point `" + shownNumber(number.text) + "`";
}

// The type is told from a token's first character, so a misspelt null can be announced as null.
// When is_null then answers false, the text is not JSON.
error_code checkNull(bool isNull) { return isNull ? SUCCESS : simdjson::N_ATOM_ERROR; }

// The value (or document) in words, consumed and checked.
template <typename V>
error_code describeFound(V& value, std::string& words) {
  ondemand::json_type type;
  if (const auto error = value.type().get(type)) return error;
  switch (type) {
    case ondemand::json_type::array:
    case ondemand::json_type::object: {
      Value container;
      // A document is not a Value: a container at the root has to be turned into one before
      // skipValue can take it. Scalars are read from the document itself, which is why this
      // function is a template.
      if constexpr (std::is_same_v<V, Value>) {
        container = value;
      } else if (const auto error = value.get_value().get(container)) {
        return error;
      }
      words = type == ondemand::json_type::array ? "sequence" : "map";
      // Walks the whole container, so that broken JSON inside it is reported as such and not
      // hidden behind a type message.
      return skipValue(container);
    }
    case ondemand::json_type::number: {
      Number number;
      if (const auto error = readNumber(value, number)) return error;
      words = describeNumber(number);
      return SUCCESS;
    }
    case ondemand::json_type::string: {
      std::string_view text;
      if (const auto error = value.get_string().get(text)) return error;
      words = "string " + quote(text);
      return SUCCESS;
    }
    case ondemand::json_type::boolean: {
      bool flag = false;
      if (const auto error = value.get_bool().get(flag)) return error;
      words = flag ? "boolean `true`" : "boolean `false`";
      return SUCCESS;
    }
    case ondemand::json_type::null: {
      bool isNull = false;
      if (const auto error = value.is_null().get(isNull)) return error;
      words = "null";
      return checkNull(isNull);
    }
  }
  return simdjson::TAPE_ERROR;
}

// Being JSON comes before being the right type: where "u16" is expected, [1, x] gives an error and
// [1, 2] gives "invalid type: sequence, expected u16".
template <typename V>
Outcome refuse(V& found, std::string_view kind, std::string_view expected) {
  std::string words;
  if (const auto error = describeFound(found, words)) return Outcome::notJson(error);
  return Outcome::refused(std::string(kind) + words + ", expected " + std::string(expected));
}

// For a number of the right kind but out of range. It takes the Number already read, as the value
// itself has been consumed by then.
Outcome invalidValue(const Number& found, std::string_view expected) {
  return Outcome::refused("invalid value: " + describeNumber(found) + ", expected " + std::string(expected));
}

// For a number of the wrong kind, such as 9100.5 where a u16 is expected.
Outcome invalidType(const Number& found, std::string_view expected) {
  return Outcome::refused("invalid type: " + describeNumber(found) + ", expected " + std::string(expected));
}

// The value's type, or the error when the text is not JSON there.
error_code typeOf(Value& value, ondemand::json_type& type) { return value.type().get(type); }

// A text with room after it for the parser to read past its end.
class PaddedCopy {
 public:
  // The view returned points into this object's buffer, and the next call overwrites or replaces
  // it.
  simdjson::padded_string_view of(std::string_view text) {
    const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    if (needed > capacity_) {
      buffer_ = std::make_unique_for_overwrite<char[]>(needed);
      capacity_ = needed;
    }
    std::memcpy(buffer_.get(), text.data(), text.size());
    // A reused buffer may still hold the tail of a longer earlier text here; zeros keep it from
    // following on from the new one.
    std::memset(buffer_.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    return simdjson::padded_string_view(buffer_.get(), text.size(), capacity_);
  }

 private:
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
};

}  // namespace

// Recursive, one call per nesting level, so the depth checks below also bound the use of the
// stack.
error_code skipValue(Value value) {
  ondemand::json_type type;
  if (const auto error = typeOf(value, type)) return error;
  switch (type) {
    case ondemand::json_type::array: {
      if (value.current_depth() > kMaxDepth) return simdjson::DEPTH_ERROR;
      ondemand::array array;
      std::string_view raw;
      if (const auto error = value.get_array().get(array)) return error;
      // An array of numbers (an image sent along) is checked from its text;
      // anything else is walked again from its start.
      if (const auto error = array.raw_json().get(raw)) return error;
      // raw_json only finds where the array ends; this scan is what checks its contents. When it
      // fails, the array has already been passed over, hence the reset before the walk.
      if (isNumberList(raw)) return SUCCESS;
      if (const auto error = array.reset().error()) return error;
      for (auto entry : array) {
        Value element;
        if (const auto error = entry.get(element)) return error;
        if (const auto error = skipValue(element)) return error;
      }
      return SUCCESS;
    }
    case ondemand::json_type::object: {
      if (value.current_depth() > kMaxDepth) return simdjson::DEPTH_ERROR;
      ondemand::object object;
      if (const auto error = value.get_object().get(object)) return error;
      for (auto entry : object) {
        ondemand::field field;
        std::string_view key;
        if (const auto error = std::move(entry).get(field)) return error;
        // The key is not used, but unescaping it brings out a malformed escape.
        if (const auto error = field.unescaped_key().get(key)) return error;
        if (const auto error = skipValue(field.value())) return error;
      }
      return SUCCESS;
    }
    case ondemand::json_type::number: {
      Number number;
      return readNumber(value, number);
    }
    case ondemand::json_type::string:
      return value.get_string().error();
    case ondemand::json_type::boolean:
      return value.get_bool().error();
    case ondemand::json_type::null: {
      bool isNull = false;
      if (const auto error = value.is_null().get(isNull)) return error;
      return checkNull(isNull);
    }
  }
  return simdjson::TAPE_ERROR;
}

Outcome invalidType(Value found, std::string_view expected) {
  return refuse(found, "invalid type: ", expected);
}

Outcome readString(Value value, std::string& out) {
  ondemand::json_type type;
  if (const auto error = typeOf(value, type)) return Outcome::notJson(error);
  if (type != ondemand::json_type::string) return invalidType(value, "a string");
  std::string_view text;
  if (const auto error = value.get_string().get(text)) return Outcome::notJson(error);
  // Copies the text, because the view points into the parser's own buffer.
  out.assign(text);
  return {};
}

Outcome readUnsigned(Value value, std::uint64_t max, std::string_view typeName, std::uint64_t& out) {
  ondemand::json_type type;
  if (const auto error = typeOf(value, type)) return Outcome::notJson(error);
  if (type != ondemand::json_type::number) return invalidType(value, typeName);
  Number number;
  if (const auto error = readNumber(value, number)) return Outcome::notJson(error);
  switch (number.kind) {
    case Number::Kind::Unsigned:
      if (number.unsignedValue > max) return invalidValue(number, typeName);
      out = number.unsignedValue;
      return {};
    case Number::Kind::Signed:
      // simdjson reports integers that fit 64 signed bits as signed, so ordinary positive numbers
      // arrive here too. The sign is tested before the cast, which would turn -1 into 2^64 - 1.
      if (number.signedValue < 0 || static_cast<std::uint64_t>(number.signedValue) > max) {
        return invalidValue(number, typeName);
      }
      out = static_cast<std::uint64_t>(number.signedValue);
      return {};
    case Number::Kind::BigInteger:
      return invalidValue(number, typeName);
    case Number::Kind::Float:
    case Number::Kind::BigFloat:
      break;
  }
  return invalidType(number, typeName);
}

namespace {

// Reads an unsigned number bounded by the range of the narrower type it lands in.
template <typename Narrow>
Outcome readNarrowUnsigned(Value value, std::string_view typeName, Narrow& out) {
  std::uint64_t number = 0;
  Outcome outcome = readUnsigned(value, std::numeric_limits<Narrow>::max(), typeName, number);
  if (outcome.error || outcome.reason) return outcome;
  // Cannot lose bits: readUnsigned has already refused anything above the maximum of Narrow.
  out = static_cast<Narrow>(number);
  return {};
}

}  // namespace

Outcome readU16(Value value, std::uint16_t& out) { return readNarrowUnsigned(value, "u16", out); }

Outcome readU32(Value value, std::uint32_t& out) { return readNarrowUnsigned(value, "u32", out); }

Outcome readU64(Value value, std::uint64_t& out) {
  return readUnsigned(value, std::numeric_limits<std::uint64_t>::max(), "u64", out);
}

Outcome readBool(Value value, bool& out) {
  ondemand::json_type type;
  if (const auto error = typeOf(value, type)) return Outcome::notJson(error);
  if (type != ondemand::json_type::boolean) return invalidType(value, "a boolean");
  if (const auto error = value.get_bool().get(out)) return Outcome::notJson(error);
  return {};
}

Outcome readF64(Value value, double& out) {
  ondemand::json_type type;
  if (const auto error = typeOf(value, type)) return Outcome::notJson(error);
  if (type != ondemand::json_type::number) return invalidType(value, "f64");
  Number number;
  if (const auto error = readNumber(value, number)) return Outcome::notJson(error);
  switch (number.kind) {
    case Number::Kind::Unsigned:
      // Integers above 2^53 may be rounded to a neighbouring double; that is accepted, not
      // refused.
      out = static_cast<double>(number.unsignedValue);
      return {};
    case Number::Kind::Signed:
      out = static_cast<double>(number.signedValue);  // -0 reads as 0.0
      return {};
    case Number::Kind::Float:
      out = number.floatValue;
      return {};
    case Number::Kind::BigInteger:
      // An integer too wide for 64 bits can still fit a double: 2^64 converts, while a 1 followed
      // by 400 zeros gives nothing and is refused below as an invalid value.
      if (const std::optional<double> converted = numberValue(number.text)) {
        out = *converted;
        return {};
      }
      break;
    case Number::Kind::BigFloat:
      break;
  }
  return invalidValue(number, "f64");
}

simdjson::simdjson_result<ondemand::document> parseText(std::string_view text) {
  // Kept between calls: the buffers grow once to the largest text.
  thread_local PaddedCopy copy;
  thread_local ondemand::parser parser;
  // The parser's own depth limit (checked where simdjson checks its use) sits
  // beyond kMaxDepth, so that skipValue refuses first.
  if (parser.max_depth() <= std::size_t{kMaxDepth} + 1) {
    // Sets a depth of 1026, which makes the test above false from then on, so this runs again only
    // for another thread's parser.
    if (const auto error = parser.allocate(0, std::size_t{kMaxDepth} + 2)) return error;
  }
  return parser.iterate(copy.of(text));
}

Outcome refuseRootNotAMap(ondemand::document& document) {
  return refuse(document, "invalid type: ", "a map");
}

// Call it only once the root has been consumed, as unread parts of the root would count as
// trailing content too. For "{} 1" the location is still at the 1.
error_code checkEnd(ondemand::document& document) {
  // Past the last token, the document has no location left.
  return document.current_location().error() == simdjson::OUT_OF_BOUNDS ? SUCCESS
                                                                        : simdjson::TRAILING_CONTENT;
}

// Line breaks and other control characters come out escaped, so a quoted text keeps a message on
// one line. Bytes that are not valid UTF-8 are replaced, where the library's default handler would
// throw; other non-ASCII characters stay as they are.
std::string quote(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace lindra::json
