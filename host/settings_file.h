#pragma once
// Where config.properties lives and the two file commands.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace lindra {

// The root of the development tree containing start (a directory holding both
// "package.json" and "host"), or none.
std::optional<std::filesystem::path> findProjectRoot(const std::filesystem::path& start);

// The settings file's path, or a one-line error text. May create the per-user
// directory and migrate a file from beside the executable.
std::variant<std::filesystem::path, std::string> resolveSettingsPath(const std::string& identifier);

// load_config: the file's text, std::nullopt (no file), or an error text.
struct LoadOutcome {
  bool ok = false;
  std::optional<std::string> text;  // when ok: the text, or none when no file exists
  std::string error;                // when not ok
};
LoadOutcome loadConfig(const std::string& identifier);

// save_config: the written path (display form), or an error text.
struct SaveOutcome {
  bool ok = false;
  std::string pathOrError;
};
SaveOutcome saveConfig(const std::string& identifier, const std::string& contents);

}  // namespace lindra
