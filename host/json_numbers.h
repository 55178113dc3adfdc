#pragma once
// JSON numbers beyond what simdjson holds: integers beyond 64 bits and floats
// beyond the range of a double are valid JSON all the same. The document
// parser refuses the whole text for them, so before it sees such a text each
// of these numbers is swapped for a stand-in string marked with a random text
// drawn for that text alone, and the readers recognise the stand-in as the
// number it replaces while that document is the last one parsed on the thread.
#include <simdjson.h>

#include <optional>
#include <string>
#include <string_view>

namespace lindra::json {

// True when the whole token is one JSON number by the JSON grammar
// (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?).
bool isNumber(std::string_view token);

// A number that arrived as a stand-in.
struct OutsizedNumber {
  bool integer;           // written without fraction or exponent
  std::string_view text;  // as written
};

std::optional<OutsizedNumber> outsizedNumber(simdjson::dom::element value);

// The value of a JSON number token (no fraction or exponent needed), rounded
// to the nearest double; a magnitude beyond the double range gives nothing,
// one below its smallest step gives zero of the same sign.
std::optional<double> numberValue(std::string_view token);

// Stand-ins are no longer recognised (a new text is about to be parsed).
void forgetStandIns();

// The text with every number that simdjson cannot hold swapped for its
// stand-in and every other float beyond simdjson's reach written anew with
// the same value; nothing when there was nothing to change.
std::optional<std::string> replaceOutsizedNumbers(std::string_view text);

}  // namespace lindra::json
