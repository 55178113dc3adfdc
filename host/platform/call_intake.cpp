#include "platform/call_intake.h"

#include <cstddef>
#include <utility>

#include "platform/call_wire.h"
#include "platform/origin.h"

namespace lindra::platform {

std::variant<CommandCall, std::string> intakeCall(const CallRequest& request,
                                                  const std::function<std::string()>& readBody) {
  // A foreign page that fetches the scheme sends its own Origin.
  if (request.origin && *request.origin != kOrigin) return std::string(kForeignCallerMessage);
  // Only the program's own document can send the bridge's content type: other
  // origins would need a CORS preflight, which the scheme never grants.
  if (request.contentType != std::string(kCallContentType)) return std::string("malformed command call");
  CommandCall call;
  call.body = readBody();
  auto wire = splitCall(call.body);
  if (!wire) return std::string("malformed command call");
  call.documentUri = request.documentUri;
  call.command = std::move(wire->command);
  call.argsOffset = static_cast<std::size_t>(wire->argsJson.data() - call.body.data());
  return call;
}

}  // namespace lindra::platform
