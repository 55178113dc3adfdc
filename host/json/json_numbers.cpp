#include "json/json_numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace lindra::json {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsFrom(std::string_view text, std::size_t i) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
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

}  // namespace

bool isNumber(std::string_view token) {
  const char* const end = token.data() + token.size();
  return !token.empty() && numberEnd(token.data(), end) == end;
}

std::optional<double> numberValue(std::string_view token) {
  double value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec == std::errc()) return value;
  if (ec != std::errc::result_out_of_range) return std::nullopt;
  if (beyondDoubleRange(token)) return std::nullopt;
  return token.front() == '-' ? -0.0 : 0.0;
}

}  // namespace lindra::json
