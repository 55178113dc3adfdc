#pragma once
#include "platform/platform.h"

namespace lindra::platform {

// The 256 x 256 RGBA application icon, drawn once on first use.
Icon applicationIcon();

}  // namespace lindra::platform
