#pragma once
// The wire form of one command call between the bridge script and the host:
// the request is the command name as a JSON string, a newline, and the JSON
// text of the arguments object; the answer is "1" (success) or "0" (failure)
// followed by the JSON text of the value.
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_result.h"

namespace lindra::platform {

// Path of the private scheme that takes calls by POST.
inline constexpr std::string_view kCallPath = "/.lindra-call";
// Content type of a call's body.
inline constexpr std::string_view kCallContentType = "application/x-lindra-call";

struct WireCall {
  std::string command;
  std::string_view argsJson;  // points into the request text
};

// Nothing when the request is not of the form above.
std::optional<WireCall> splitCall(std::string_view request);

std::string encodeAnswer(const CommandResult& result);

}  // namespace lindra::platform
