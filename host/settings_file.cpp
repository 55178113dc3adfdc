#include "settings_file.h"

namespace lindra {

std::optional<std::filesystem::path> findProjectRoot(const std::filesystem::path&) { return std::nullopt; }

std::variant<std::filesystem::path, std::string> resolveSettingsPath(const std::string&) {
  return std::string("Could not locate user settings directory: unknown path");
}

LoadOutcome loadConfig(const std::string&) { return {true, std::nullopt, {}}; }

SaveOutcome saveConfig(const std::string&, const std::string&) {
  return {false, "Could not write config.properties: not yet available"};
}

}  // namespace lindra
