#pragma once
#include <webkit2/webkit2.h>

#include "platform/platform.h"

namespace lindra::platform {

// Registers the private scheme as secure and CORS-enabled (never "local",
// which would block module scripts loaded with `crossorigin`). GET requests
// are answered with the interface files; a POST to kCallPath carries one
// command call (see bridge_script.js). services must outlive the context.
void registerAppScheme(WebKitWebContext* context, const Services* services);

}  // namespace lindra::platform
