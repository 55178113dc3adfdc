#pragma once
// Reads a command's arguments object and words the bridge's refusals, with
// the command's name as the call sent it.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json/json_read.h"

namespace lindra {

// One call as a command's body receives it.
struct CommandInput {
  std::string_view command;   // the name, as sent
  std::string_view argsJson;  // the JSON text of the arguments object
};

std::string notJsonRefusal(std::string_view command, std::string_view error);
std::string unreadableRefusal(std::string_view command, std::string_view reason);
std::string missingKeyRefusal(std::string_view command, std::string_view key);
std::string invalidArgsRefusal(std::string_view command, std::string_view key, std::string_view reason);

// Reads the arguments object in one pass: each of `keys` is read with
// readArgument(index, value), a key given twice taking its last value. The
// refusal is that of the first key in table order that is missing or
// unreadable, unless the text is not JSON anywhere, which is refused first.
template <std::size_t N, typename ReadArgument>
std::optional<std::string> readArguments(const CommandInput& input,
                                         const std::array<std::string_view, N>& keys,
                                         ReadArgument readArgument) {
  std::string_view argsJson = input.argsJson;
  if (argsJson.find_first_not_of(" \t\r\n") == std::string_view::npos) argsJson = "{}";  // no arguments
  json::Fields<N> fields;
  const json::Outcome outcome = json::readObjectText(argsJson, [&](json::ondemand::object& object) {
    return json::Outcome::notJson(json::readFields(object, keys, fields, readArgument));
  });
  if (outcome.error) return notJsonRefusal(input.command, simdjson::error_message(outcome.error));
  if (outcome.reason) return unreadableRefusal(input.command, *outcome.reason);
  for (std::size_t i = 0; i < N; ++i) {
    if (!fields.present[i]) return missingKeyRefusal(input.command, keys[i]);
    if (fields.reasons[i]) return invalidArgsRefusal(input.command, keys[i], *fields.reasons[i]);
  }
  return std::nullopt;
}

}  // namespace lindra
