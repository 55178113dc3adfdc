#pragma once
// The application icon as a PNG file of `size` pixels square (drawn at its
// own size and scaled down for smaller ones).
#include <optional>
#include <string>

#include "platform/platform.h"

namespace lindra::tools {

// The failure's description, or nothing once the file is written.
std::optional<std::string> writePng(const platform::Icon& icon, int size, const std::string& path);

}  // namespace lindra::tools
