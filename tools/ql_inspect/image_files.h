#pragma once
// Writes 720-dot lines as an image file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ql_stream.h"

namespace lindra::qlinspect {

// Binary PBM (P4): a set bit is a black dot, as on the head.
std::optional<std::string> writePbm(const std::filesystem::path& path, const std::vector<DotLine>& rows);

// A PNG of black dots on white: 1-bit greyscale, or, where the red rows hold
// a dot, a 2-bit palette image with those dots in red.
std::optional<std::string> writePng(const std::filesystem::path& path, const std::vector<DotLine>& rows,
                                    const std::vector<DotLine>& redRows = {});

}  // namespace lindra::qlinspect
