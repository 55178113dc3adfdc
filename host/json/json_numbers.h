#pragma once
// JSON numbers as written. Integers beyond 64 bits and floats beyond the
// range of a double are valid JSON all the same: simdjson does not hold them,
// so the readers classify them from their text.
#include <optional>
#include <string_view>

namespace lindra::json {

// The end of the JSON number that starts at `p` (and ends by `end`), or
// nullptr when there is none there (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?).
// Inline: it runs for each of the megabytes of pixel numbers an image holds.
inline const char* numberEnd(const char* p, const char* end) {
  auto digits = [end](const char* q) {
    while (q != end && *q >= '0' && *q <= '9') ++q;
    return q;
  };
  if (p != end && *p == '-') ++p;
  if (p == end || *p < '0' || *p > '9') return nullptr;
  p = *p == '0' ? p + 1 : digits(p);
  if (p != end && *p == '.') {
    const char* first = ++p;
    if ((p = digits(p)) == first) return nullptr;
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* first = p;
    if ((p = digits(p)) == first) return nullptr;
  }
  return p;
}

// True when the whole token is one JSON number.
bool isNumber(std::string_view token);

// The value of a JSON number token, rounded to the nearest double; a
// magnitude beyond the double range gives nothing, one below its smallest
// step gives zero of the same sign.
std::optional<double> numberValue(std::string_view token);

}  // namespace lindra::json
