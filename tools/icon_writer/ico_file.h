#pragma once
// The application icon as a Windows .ico file: one 256 x 256, 32-bit entry.
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace lindra::tools {

std::vector<std::uint8_t> icoFile(const platform::Icon& icon);

}  // namespace lindra::tools
