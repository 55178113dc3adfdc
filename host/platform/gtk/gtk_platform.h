#pragma once
#include <memory>

#include "platform/platform.h"

namespace lindra::platform {

// The GTK 3 + WebKitGTK 4.1 backend.
std::unique_ptr<Platform> createGtkPlatform();

}  // namespace lindra::platform
