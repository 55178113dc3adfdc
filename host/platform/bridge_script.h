#pragma once
#include <string_view>

namespace lindra::platform {

// The script injected at document start that defines `hostBridge`; its source
// is platform/bridge_script.js, embedded at build time.
std::string_view bridgeScript();

// Name of the script message channel the bridge posts to.
inline constexpr const char* kBridgeChannel = "lindra";

}  // namespace lindra::platform
