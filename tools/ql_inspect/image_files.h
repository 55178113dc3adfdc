#pragma once
// Writes 720-dot lines as a black-and-white image file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ql_stream.h"

namespace lindra::qlinspect {

// Binary PBM (P4): a set bit is a black dot, as on the head.
std::optional<std::string> writePbm(const std::filesystem::path& path, const std::vector<DotLine>& rows);

// 1-bit greyscale PNG, black dots on white.
std::optional<std::string> writePng(const std::filesystem::path& path, const std::vector<DotLine>& rows);

}  // namespace lindra::qlinspect
