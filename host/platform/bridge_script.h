#pragma once
#include <string_view>

namespace lindra::platform {

// The script injected at document start that defines `hostBridge`; its source
// is platform/bridge_script.js, embedded at build time.
std::string_view bridgeScript();

}  // namespace lindra::platform
