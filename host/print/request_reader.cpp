#include "print/request_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json_numbers.h"
#include "print/print_label.h"
#include "print/print_limits.h"

namespace lindra::print {

namespace {

using simdjson::dom::element_type;

// Reads a record given as an object or as an array of its field values.
// readField(index, value) reads field `index` of `names` (declaration order).
template <std::size_t N, typename ReadField>
json::Reason readRecord(json::Element value, std::string_view structName,
                        const std::array<std::string_view, N>& names, ReadField readField) {
  if (value.is_object()) {
    std::array<std::optional<json::Element>, N> found{};
    for (auto [key, fieldValue] : simdjson::dom::object(value)) {
      for (std::size_t i = 0; i < N; ++i) {
        if (key == names[i]) {
          found[i] = fieldValue;
          break;
        }
      }
    }
    std::array<std::size_t, N> order{};
    for (std::size_t i = 0; i < N; ++i) {
      order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    for (std::size_t i : order) {
      if (found[i]) {
        if (auto reason = readField(i, *found[i])) {
          return reason;
        }
      }
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!found[i]) {
        return "missing field `" + std::string(names[i]) + "`";
      }
    }
    return std::nullopt;
  }
  if (value.is_array()) {
    const simdjson::dom::array values(value);
    const std::size_t count = json::countElements(values);
    if (count != N) {
      return "invalid length " + std::to_string(count) + ", expected struct " + std::string(structName) +
             " with " + std::to_string(N) + " elements";
    }
    std::size_t i = 0;
    for (json::Element fieldValue : values) {
      if (auto reason = readField(i++, fieldValue)) {
        return reason;
      }
    }
    return std::nullopt;
  }
  return json::invalidType(value, "struct " + std::string(structName));
}

constexpr std::array<std::string_view, 7> kConfigFields{
    "printerIp", "printerPort", "designHeightInches", "dpi", "media", "autoCut", "continuousFeedMarginDots"};
constexpr std::array<std::string_view, 4> kRequestFields{"config", "imageData", "width", "height"};

}  // namespace

json::Reason readLabelConfig(json::Element value, LabelConfig& out) {
  return readRecord(value, "LabelConfig", kConfigFields, [&](std::size_t field, json::Element v) {
    switch (field) {
      case 0:
        return json::readString(v, out.printerIp);
      case 1:
        return json::readU16(v, out.printerPort);
      case 2:
        return json::readF64(v, out.designHeightInches);
      case 3:
        return json::readU32(v, out.dpi);
      case 4:
        return json::readString(v, out.media);
      case 5:
        return json::readBool(v, out.autoCut);
      default:
        return json::readU16(v, out.continuousFeedMarginDots);
    }
  });
}

json::Reason readImageData(json::Element value, std::vector<std::uint8_t>& out, std::uint64_t maxBytes) {
  if (!value.is_array()) {
    return json::invalidType(value, "a sequence");
  }
  const simdjson::dom::array values(value);
  const std::size_t count = json::countElements(values);
  if (count > maxBytes) {
    return "invalid length " + std::to_string(count) + ", expected at most " + std::to_string(maxBytes) +
           " image bytes";
  }
  // Sized once and filled in place: the only copy of the image the host makes.
  out.resize(count);
  std::uint8_t* next = out.data();
  for (json::Element element : values) {
    // Small non-negative integers parse as INT64; everything else takes the
    // slow path for its message.
    std::int64_t small = 0;
    if (element.get_int64().get(small) == simdjson::SUCCESS && small >= 0 && small <= 255) {
      *next++ = static_cast<std::uint8_t>(small);
      continue;
    }
    std::uint64_t number = 0;
    if (auto reason = json::readUnsigned(element, 255, "u8", number)) {
      out.clear();
      return reason;
    }
    *next++ = static_cast<std::uint8_t>(number);
  }
  return std::nullopt;
}

json::Reason readPrintRequest(json::Element value, PrintRequest& out) {
  return readRecord(value, "PrintRequest", kRequestFields, [&](std::size_t field, json::Element v) {
    switch (field) {
      case 0:
        return readLabelConfig(v, out.config);
      case 1:
        return readImageData(v, out.imageData);
      case 2:
        return json::readU64(v, out.width);
      default:
        return json::readU64(v, out.height);
    }
  });
}

namespace {

namespace ondemand = simdjson::ondemand;

// Deeper skipped values are left to the document parser (whose own limit is
// 1024 levels); the interface's arguments nest a few levels at most.
constexpr int kMaxSkippedDepth = 64;

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Checks every token of a value that is not read, as the document parser
// would: a malformed text inside an unknown key must still be refused.
bool skipValidated(ondemand::value value, int depth) {
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  switch (type) {
    case ondemand::json_type::object: {
      ondemand::object object;
      if (depth >= kMaxSkippedDepth || value.get_object().get(object) != simdjson::SUCCESS) return false;
      for (auto entry : object) {
        ondemand::field field;
        std::string_view key;
        if (std::move(entry).get(field) != simdjson::SUCCESS ||
            field.unescaped_key().get(key) != simdjson::SUCCESS || !skipValidated(field.value(), depth + 1)) {
          return false;
        }
      }
      return true;
    }
    case ondemand::json_type::array: {
      ondemand::array array;
      if (depth >= kMaxSkippedDepth || value.get_array().get(array) != simdjson::SUCCESS) return false;
      for (auto entry : array) {
        ondemand::value element;
        if (entry.get(element) != simdjson::SUCCESS || !skipValidated(element, depth + 1)) return false;
      }
      return true;
    }
    case ondemand::json_type::number: {
      // Checked by the grammar alone: a number beyond 64 bits or beyond a
      // double is still a number, and a skipped one needs no value.
      std::string_view token = value.raw_json_token();
      while (!token.empty() && isJsonSpace(token.back())) token.remove_suffix(1);
      return json::isNumber(token);
    }
    case ondemand::json_type::string:
      return value.get_string().error() == simdjson::SUCCESS;
    case ondemand::json_type::boolean:
      return value.get_bool().error() == simdjson::SUCCESS;
    case ondemand::json_type::null: {
      bool isNull = false;
      return value.is_null().get(isNull) == simdjson::SUCCESS && isNull;
    }
  }
  return false;
}

// The typed readers take only what the document readers take the same way;
// whatever they leave (such as -0 for an unsigned field) goes to the document
// path, which decides.
bool takeString(ondemand::value& value, std::string& out) {
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return false;
  out.assign(text);
  return true;
}

template <typename Unsigned>
bool takeUnsigned(ondemand::value& value, Unsigned& out) {
  std::uint64_t number = 0;
  if (value.get_uint64().get(number) != simdjson::SUCCESS || number > std::numeric_limits<Unsigned>::max()) {
    return false;
  }
  out = static_cast<Unsigned>(number);
  return true;
}

bool takeF64(ondemand::value& value, double& out) {
  ondemand::number_type kind;
  if (value.get_number_type().get(kind) != simdjson::SUCCESS) return false;
  switch (kind) {
    case ondemand::number_type::floating_point_number:
      return value.get_double().get(out) == simdjson::SUCCESS;
    case ondemand::number_type::signed_integer: {
      std::int64_t number = 0;
      if (value.get_int64().get(number) != simdjson::SUCCESS) return false;
      out = static_cast<double>(number);  // -0 becomes 0.0, as in the document
      return true;
    }
    case ondemand::number_type::unsigned_integer: {
      std::uint64_t number = 0;
      if (value.get_uint64().get(number) != simdjson::SUCCESS) return false;
      out = static_cast<double>(number);
      return true;
    }
  }
  return false;
}

bool takeBool(ondemand::value& value, bool& out) { return value.get_bool().get(out) == simdjson::SUCCESS; }

// Eight bytes at a time: the count runs over megabytes of pixel numbers.
std::size_t countCommas(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t x = word ^ (kOnes * ',');  // zero bytes where the commas are
    const std::uint64_t nonZero = (((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
    count += 8 - (((nonZero >> 7) * kOnes) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == ',';
  return count;
}

// Parses the text of an array of integers 0 to 255 ("[0,255, 7]") into `out`.
// Only the plain form is taken (no sign, fraction, exponent or leading zero):
// each such element is exactly what the document reader reads as an integer.
bool parseByteArray(std::string_view raw, std::vector<std::uint8_t>& out) {
  // Commas only separate elements here: any other text is refused below.
  const std::size_t commas = countCommas(raw);
  const char* p = raw.data();
  const char* const end = raw.data() + raw.size();
  if (p == end || *p++ != '[') return false;
  while (p != end && isJsonSpace(*p)) ++p;
  if (p == end) return false;
  if (*p == ']') {
    out.clear();
    ++p;
  } else {
    const std::size_t count = commas + 1;
    if (count > kMaxImageBytes) return false;
    // Sized once and filled in place: the only copy of the image the host makes.
    out.resize(count);
    std::uint8_t* next = out.data();
    std::uint8_t* const last = next + count;
    for (;;) {
      // The text ends in ']' and its padding, so looking two digits ahead
      // never leaves the buffer.
      unsigned number = static_cast<unsigned char>(*p) - '0';
      if (number > 9 || next == last) return false;
      ++p;
      unsigned digit = static_cast<unsigned char>(*p) - '0';
      if (digit <= 9) {
        if (number == 0) return false;  // leading zero
        number = number * 10 + digit;
        ++p;
        digit = static_cast<unsigned char>(*p) - '0';
        if (digit <= 9) {
          number = number * 10 + digit;
          ++p;
          if (static_cast<unsigned>(static_cast<unsigned char>(*p) - '0') <= 9 || number > 255) return false;
        }
      }
      *next++ = static_cast<std::uint8_t>(number);
      if (*p == ',' && !isJsonSpace(p[1])) {  // the usual case: "0,255,"
        ++p;
        continue;
      }
      while (isJsonSpace(*p)) ++p;
      if (*p == ',') {
        ++p;
        while (isJsonSpace(*p)) ++p;
        continue;
      }
      if (*p != ']' || next != last) return false;
      ++p;
      break;
    }
  }
  while (p != end && isJsonSpace(*p)) ++p;
  return p == end;
}

bool takeImageData(ondemand::value& value, std::vector<std::uint8_t>& out) {
  ondemand::array array;
  std::string_view raw;
  // raw_json only matches brackets; parseByteArray checks every byte between.
  return value.get_array().get(array) == simdjson::SUCCESS &&
         array.raw_json().get(raw) == simdjson::SUCCESS && parseByteArray(raw, out);
}

// A record as an object (every field present, unknown keys validated and
// skipped, a repeated key read again so that its last value stays) or as an
// array of exactly N values.
template <std::size_t N, typename TakeField>
bool takeRecord(ondemand::value& value, const std::array<std::string_view, N>& names, TakeField takeField) {
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  if (type == ondemand::json_type::object) {
    ondemand::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) return false;
    std::array<bool, N> found{};
    for (auto entry : object) {
      ondemand::field field;
      std::string_view key;
      if (std::move(entry).get(field) != simdjson::SUCCESS ||
          field.unescaped_key().get(key) != simdjson::SUCCESS) {
        return false;
      }
      const auto match = std::find(names.begin(), names.end(), key);
      if (match == names.end()) {
        if (!skipValidated(field.value(), 0)) return false;
        continue;
      }
      const auto index = static_cast<std::size_t>(match - names.begin());
      if (!takeField(index, field.value())) return false;
      found[index] = true;
    }
    return std::all_of(found.begin(), found.end(), [](bool present) { return present; });
  }
  if (type == ondemand::json_type::array) {
    ondemand::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) return false;
    std::size_t index = 0;
    for (auto entry : array) {
      ondemand::value element;
      if (index == N || entry.get(element) != simdjson::SUCCESS || !takeField(index, element)) return false;
      ++index;
    }
    return index == N;
  }
  return false;
}

bool takeLabelConfig(ondemand::value& value, LabelConfig& out) {
  return takeRecord(value, kConfigFields, [&](std::size_t field, ondemand::value& v) {
    switch (field) {
      case 0:
        return takeString(v, out.printerIp);
      case 1:
        return takeUnsigned(v, out.printerPort);
      case 2:
        return takeF64(v, out.designHeightInches);
      case 3:
        return takeUnsigned(v, out.dpi);
      case 4:
        return takeString(v, out.media);
      case 5:
        return takeBool(v, out.autoCut);
      default:
        return takeUnsigned(v, out.continuousFeedMarginDots);
    }
  });
}

bool takePrintRequest(ondemand::value& value, PrintRequest& out) {
  return takeRecord(value, kRequestFields, [&](std::size_t field, ondemand::value& v) {
    switch (field) {
      case 0:
        return takeLabelConfig(v, out.config);
      case 1:
        return takeImageData(v, out.imageData);
      case 2:
        return takeUnsigned(v, out.width);
      default:
        return takeUnsigned(v, out.height);
    }
  });
}

// The one-pass parser reads up to SIMDJSON_PADDING bytes past the text; the
// bridge's text has no such room, so it is copied into a buffer kept between
// calls.
class PaddedCopy {
 public:
  simdjson::padded_string_view of(std::string_view text) {
    const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    if (needed > capacity_) {
      buffer_ = std::make_unique_for_overwrite<char[]>(needed);
      capacity_ = needed;
    }
    std::memcpy(buffer_.get(), text.data(), text.size());
    std::memset(buffer_.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    return simdjson::padded_string_view(buffer_.get(), text.size(), capacity_);
  }

 private:
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
};

}  // namespace

bool readPrintArgumentsInOnePass(std::string_view argumentsJson, PrintRequest& out) {
  // Kept per thread between calls, like the document parser of the bridge.
  thread_local PaddedCopy copy;
  thread_local ondemand::parser parser;
  ondemand::document document;
  if (parser.iterate(copy.of(argumentsJson)).get(document) != simdjson::SUCCESS) return false;
  ondemand::object arguments;
  if (document.get_object().get(arguments) != simdjson::SUCCESS) return false;
  bool found = false;
  for (auto entry : arguments) {
    ondemand::field field;
    std::string_view key;
    if (std::move(entry).get(field) != simdjson::SUCCESS ||
        field.unescaped_key().get(key) != simdjson::SUCCESS) {
      return false;
    }
    if (key == "request") {
      if (!takePrintRequest(field.value(), out)) return false;
      found = true;
    } else if (!skipValidated(field.value(), 0)) {
      return false;
    }
  }
  // Nothing may follow the arguments object.
  return found && document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

}  // namespace lindra::print
