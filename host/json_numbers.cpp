#include "json_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <random>

namespace lindra::json {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsFrom(std::string_view text, std::size_t i) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
}

// The stand-in strings start with a random text drawn afresh for every text
// that needs them, and only the document parsed last on this thread is read
// with it: a text from the page cannot know the marker, so no string it sends
// can pose as a number (not even one that carries an earlier marker).
thread_local std::string tCurrentMarker;

std::string freshMarker() {
  std::random_device random;
  std::string text = "lindra-number:";
  constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t word = random();
    for (int shift = 0; shift < 32; shift += 4) text += kHex[(word >> shift) & 0xF];
  }
  return text + ":";
}

bool isInteger(std::string_view token) { return token.find_first_of(".eE") == std::string_view::npos; }

// Integers from -2^63 to 2^64 - 1 are what the document parser holds.
bool fitsIn64Bits(std::string_view token) {
  const bool negative = token.front() == '-';
  const std::string_view digits = token.substr(negative ? 1 : 0);
  const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
  // Same length: the digit texts compare like the numbers (no leading zeros).
  return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
}

std::size_t exponentDigits(std::string_view token) {
  const std::size_t e = token.find_first_of("eE");
  if (e == std::string_view::npos) return 0;
  std::size_t start = e + 1;
  if (token[start] == '+' || token[start] == '-') ++start;
  return token.size() - start;
}

// Whether a number that std::from_chars finds out of range is too large (as
// opposed to too small): the decimal position of its first non-zero digit,
// moved by the exponent, is above the units.
bool beyondDoubleRange(std::string_view token) {
  std::size_t i = token.front() == '-' ? 1 : 0;
  const std::size_t intEnd = digitsFrom(token, i);
  std::int64_t magnitude = 0;
  bool found = false;
  for (std::size_t k = i; k < intEnd && !found; ++k) {
    if (token[k] != '0') {
      magnitude = static_cast<std::int64_t>(intEnd - k) - 1;
      found = true;
    }
  }
  std::size_t next = intEnd;
  if (next < token.size() && token[next] == '.') {
    const std::size_t fracEnd = digitsFrom(token, next + 1);
    for (std::size_t k = next + 1; k < fracEnd && !found; ++k) {
      if (token[k] != '0') {
        magnitude = -static_cast<std::int64_t>(k - next);
        found = true;
      }
    }
    next = fracEnd;
  }
  if (!found) return false;  // zero
  std::int64_t exponent = 0;
  if (next < token.size()) {  // 'e' or 'E'
    ++next;
    const bool negative = token[next] == '-';
    if (token[next] == '+' || token[next] == '-') ++next;
    constexpr std::int64_t kCap = std::int64_t{1} << 40;  // far beyond any double, far from overflow
    for (; next < token.size(); ++next) exponent = std::min(exponent * 10 + (token[next] - '0'), kCap);
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent > 0;
}

std::string floatText(double value) {
  std::array<char, 64> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), end);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";  // stays a float
  return text;
}

// What the document parser should see instead of `token`, if anything.
std::optional<std::string> replacementFor(std::string_view token) {
  // Short integers, the pixels among them, are always held: decided at once.
  const bool integer = isInteger(token);
  if ((integer && token.size() < 19) || !isNumber(token)) return std::nullopt;
  if (integer) {
    if (fitsIn64Bits(token)) return std::nullopt;
    return "\"" + tCurrentMarker + "i" + std::string(token) + "\"";
  }
  const std::optional<double> value = numberValue(token);
  if (!value) return "\"" + tCurrentMarker + "f" + std::string(token) + "\"";
  // The document parser gives up on exponents of 20 digits or more, whatever
  // their value; the same value written plainly reads the same.
  if (exponentDigits(token) >= 19) return floatText(*value);
  return std::nullopt;
}

// Length of the JSON number at the start of `text`, or 0 when there is none.
std::size_t numberLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  if (i == text.size() || !isDigit(text[i])) return 0;
  i = text[i] == '0' ? i + 1 : digitsFrom(text, i);
  if (i < text.size() && text[i] == '.') {
    const std::size_t end = digitsFrom(text, i + 1);
    if (end == i + 1) return 0;
    i = end;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t start = i + 1;
    if (start < text.size() && (text[start] == '+' || text[start] == '-')) ++start;
    const std::size_t end = digitsFrom(text, start);
    if (end == start) return 0;
    i = end;
  }
  return i;
}

}  // namespace

bool isNumber(std::string_view token) { return !token.empty() && numberLength(token) == token.size(); }

std::optional<OutsizedNumber> outsizedNumber(simdjson::dom::element value) {
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
  const std::string& marker = tCurrentMarker;
  if (marker.empty() || text.size() <= marker.size() + 1 || text.substr(0, marker.size()) != marker)
    return std::nullopt;
  return OutsizedNumber{text[marker.size()] == 'i', text.substr(marker.size() + 1)};
}

std::optional<double> numberValue(std::string_view token) {
  double value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec == std::errc()) return value;
  if (ec != std::errc::result_out_of_range) return std::nullopt;
  if (beyondDoubleRange(token)) return std::nullopt;
  return token.front() == '-' ? -0.0 : 0.0;
}

void forgetStandIns() { tCurrentMarker.clear(); }

std::optional<std::string> replaceOutsizedNumbers(std::string_view text) {
  tCurrentMarker = freshMarker();
  std::string out;
  std::size_t copied = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {  // strings hold no numbers: skip to the closing quote
      ++i;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      ++i;
      continue;
    }
    if (c != '-' && !isDigit(c)) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() &&
           (isDigit(text[end]) || std::string_view("+-.eE").find(text[end]) != std::string_view::npos)) {
      ++end;
    }
    if (std::optional<std::string> replacement = replacementFor(text.substr(i, end - i))) {
      out.append(text.substr(copied, i - copied));
      out += *replacement;
      copied = end;
    }
    i = end;
  }
  if (copied == 0) {
    forgetStandIns();
    return std::nullopt;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace lindra::json
