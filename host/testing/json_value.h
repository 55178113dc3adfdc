#pragma once
// Reads a JSON text the way a command argument is read: as the value of a key
// of an arguments object, in one pass.
#include <array>
#include <string>
#include <string_view>

#include "json/json_read.h"

namespace lindra::json::testing {

// The outcome of read(value) on `text`, or the error when `text` is not JSON.
template <typename Read>
Outcome readJsonValue(std::string_view text, Read read) {
  const std::string arguments = "{\"value\":" + std::string(text) + "}";
  Fields<1> fields;
  Outcome outcome = readObjectText(arguments, [&](ondemand::object& object) {
    return Outcome::notJson(readFields(object, std::array<std::string_view, 1>{"value"}, fields,
                                       [&](std::size_t, Value value) { return read(value); }));
  });
  if (outcome.error || outcome.reason) return outcome;
  return {simdjson::SUCCESS, fields.reasons[0]};
}

}  // namespace lindra::json::testing
