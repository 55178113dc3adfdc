#include "system/files.h"

namespace lindra::system {

// The host keeps text as UTF-8; on Windows a path holds UTF-16 and string()
// would give the ANSI code page instead.
std::string displayPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace lindra::system
