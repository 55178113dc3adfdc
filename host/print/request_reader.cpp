#include "print/request_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace lindra::print {

namespace {

namespace ondemand = simdjson::ondemand;
using json::Outcome;

// The fields' indexes in ascending byte order of their names.
template <std::size_t N>
std::array<std::size_t, N> byteOrder(const std::array<std::string_view, N>& names) {
  std::array<std::size_t, N> order{};
  for (std::size_t i = 0; i < N; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
  return order;
}

// Reads a record given as an object or as an array of its field values.
// readField(index, value) reads field `index` of `names` (declaration order).
template <std::size_t N, typename ReadField>
Outcome readRecord(json::Value value, std::string_view structName,
                   const std::array<std::string_view, N>& names, ReadField readField) {
  ondemand::json_type type;
  if (const auto error = value.type().get(type)) return Outcome::notJson(error);
  if (type == ondemand::json_type::object) {
    ondemand::object object;
    if (const auto error = value.get_object().get(object)) return Outcome::notJson(error);
    json::Fields<N> fields;
    if (const auto error = json::readFields(object, names, fields, readField)) return Outcome::notJson(error);
    for (const std::size_t i : byteOrder(names)) {
      if (fields.reasons[i]) return Outcome::refused(*fields.reasons[i]);
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!fields.present[i]) return Outcome::refused("missing field `" + std::string(names[i]) + "`");
    }
    return {};
  }
  if (type == ondemand::json_type::array) {
    ondemand::array array;
    if (const auto error = value.get_array().get(array)) return Outcome::notJson(error);
    std::size_t count = 0;
    json::Reason first;
    for (auto entry : array) {
      json::Value element;
      if (const auto error = entry.get(element)) return Outcome::notJson(error);
      if (count < N && !first) {
        Outcome outcome = readField(count, element);
        if (outcome.error) return outcome;
        first = std::move(outcome.reason);
      } else if (const auto error = json::skipValue(element)) {
        return Outcome::notJson(error);
      }
      ++count;
    }
    if (count != N) {
      return Outcome::refused("invalid length " + std::to_string(count) + ", expected struct " +
                              std::string(structName) + " with " + std::to_string(N) + " elements");
    }
    if (first) return Outcome::refused(*first);
    return {};
  }
  return json::invalidType(value, "struct " + std::string(structName));
}

constexpr std::array<std::string_view, 7> kConfigFields{
    "printerIp", "printerPort", "designHeightInches", "dpi", "media", "autoCut", "continuousFeedMarginDots"};
constexpr std::array<std::string_view, 4> kRequestFields{"config", "imageData", "width", "height"};

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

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

// The image as the interface writes it, parsed straight from the array's text
// ("[0,255, 7]"), at most maxBytes elements: only the plain form is taken (no
// sign, fraction, exponent or leading zero), anything else is left to the
// element-by-element reading, which has the words for it. Kept out of line:
// inlined into readImageData its loop came out laid out about 6 % slower
// (print_label_bench), with the same instructions.
[[gnu::noinline]] bool parsePlainByteArray(std::string_view raw, std::uint64_t maxBytes,
                                           std::vector<std::uint8_t>& out) {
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
    if (count > maxBytes) return false;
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

// The image element by element, with the words for whatever is wrong.
Outcome readImageElements(ondemand::array& array, std::vector<std::uint8_t>& out, std::uint64_t maxBytes) {
  std::size_t count = 0;
  if (const auto error = array.count_elements().get(count)) return Outcome::notJson(error);
  json::Reason reason;
  if (count > maxBytes) {
    out = std::vector<std::uint8_t>();  // nothing reserved
    reason = "invalid length " + std::to_string(count) + ", expected at most " + std::to_string(maxBytes) +
             " image bytes";
  } else {
    out.resize(count);
  }
  std::size_t index = 0;
  for (auto entry : array) {
    json::Value element;
    if (const auto error = entry.get(element)) return Outcome::notJson(error);
    if (reason) {
      if (const auto error = json::skipValue(element)) return Outcome::notJson(error);
      continue;
    }
    std::uint64_t number = 0;
    Outcome outcome = json::readUnsigned(element, 255, "u8", number);
    if (outcome.error) return outcome;
    reason = std::move(outcome.reason);
    if (!reason && index < out.size()) out[index++] = static_cast<std::uint8_t>(number);
  }
  if (!reason) return {};
  if (!out.empty()) out.clear();
  return Outcome::refused(*reason);
}

}  // namespace

json::Outcome readLabelConfig(json::Value value, LabelConfig& out) {
  return readRecord(value, "LabelConfig", kConfigFields, [&](std::size_t field, json::Value v) {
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

json::Outcome readImageData(json::Value value, std::vector<std::uint8_t>& out, std::uint64_t maxBytes) {
  ondemand::json_type type;
  if (const auto error = value.type().get(type)) return Outcome::notJson(error);
  if (type != ondemand::json_type::array) return json::invalidType(value, "a sequence");
  ondemand::array array;
  std::string_view raw;
  if (const auto error = value.get_array().get(array)) return Outcome::notJson(error);
  // raw_json only matches the brackets; the plain parse checks every byte between.
  if (const auto error = array.raw_json().get(raw)) return Outcome::notJson(error);
  if (parsePlainByteArray(raw, maxBytes, out)) return {};
  // Anything else is read again from the start of the array.
  if (const auto error = array.reset().error()) return Outcome::notJson(error);
  return readImageElements(array, out, maxBytes);
}

json::Outcome readPrintRequest(json::Value value, PrintRequest& out) {
  return readRecord(value, "PrintRequest", kRequestFields, [&](std::size_t field, json::Value v) {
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

}  // namespace lindra::print
