#pragma once
// JSON numbers as written. Integers beyond 64 bits and floats beyond the
// range of a double are valid JSON all the same: simdjson does not hold them,
// so the readers classify them from their text.
#include <optional>
#include <string_view>

namespace lindra::json {

// True when the whole token is one JSON number by the JSON grammar
// (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?).
bool isNumber(std::string_view token);

// The value of a JSON number token, rounded to the nearest double; a
// magnitude beyond the double range gives nothing, one below its smallest
// step gives zero of the same sign.
std::optional<double> numberValue(std::string_view token);

}  // namespace lindra::json
