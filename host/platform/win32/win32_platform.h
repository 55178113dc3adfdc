#pragma once
#include <memory>

#include "platform/platform.h"

namespace lindra::platform {

// The Win32 window with a WebView2 web view.
std::unique_ptr<Platform> createWin32Platform();

}  // namespace lindra::platform
