#pragma once
// Turns a request to the call path into a command call, or into the text the
// caller is refused with, the same way for every web view backend.
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "platform/platform.h"

namespace lindra::platform {

// What a backend knows of one POST to kCallPath.
struct CallRequest {
  std::optional<std::string> origin;       // the Origin header, when sent
  std::optional<std::string> contentType;  // the Content-Type header, when sent
  std::string documentUri;                 // who the backend takes the caller to be
};

// The command call, or the refusal's text. `readBody` is asked for the body
// only once origin and content type have passed: a body is not read for a
// request that is refused anyway.
std::variant<CommandCall, std::string> intakeCall(const CallRequest& request,
                                                  const std::function<std::string()>& readBody);

}  // namespace lindra::platform
