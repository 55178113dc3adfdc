/*
 * Splits a request into command and raw arguments text, which is passed on unparsed, and joins an
 * answer's flag and JSON.
 */
#include "platform/call_wire.h"

#include <simdjson.h>

namespace lindra::platform {

std::optional<WireCall> splitCall(std::string_view request) {
  // A JSON string cannot hold a raw newline, so the first one ends the command.
  const auto newline = request.find('\n');
  if (newline == std::string_view::npos) return std::nullopt;
  simdjson::dom::parser parser;
  const simdjson::padded_string head(request.substr(0, newline));
  std::string_view command;
  if (parser.parse(head).get_string().get(command) != simdjson::SUCCESS) return std::nullopt;
  return WireCall{std::string(command), request.substr(newline + 1)};
}

std::string encodeAnswer(const CommandResult& result) {
  std::string answer = result.ok ? "1" : "0";
  answer += result.json;
  return answer;
}

}  // namespace lindra::platform
