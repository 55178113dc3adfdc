#pragma once
// Where config.properties lives and the two file commands. The system's file
// layer comes in through system::Files.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "system/files.h"

namespace lindra {

using system::SettingsPlaces;

// The root of the development tree containing start (a directory holding both
// "package.json" and "host"), or none.
std::optional<std::filesystem::path> findProjectRoot(system::Files& files,
                                                     const std::filesystem::path& start);

// The settings file's path, or a one-line error text. May create the per-user
// directory and migrate a file from beside the executable.
std::variant<std::filesystem::path, std::string> resolveSettingsPath(system::Files& files,
                                                                     const std::string& identifier);

// load_config: the file's text, std::nullopt (no file), or an error text. A
// file that is not UTF-8 is read as Windows-1252 (what older Windows editors
// write) and given back as UTF-8, so none of its values are lost.
struct LoadOutcome {
  bool ok = false;
  std::optional<std::string> text;  // when ok: the text, or none when no file exists
  std::string error;                // when not ok
  bool readAsWindows1252 = false;   // when ok: the file was not UTF-8
};
LoadOutcome loadConfig(system::Files& files, const std::string& identifier);

// save_config: the written path (display form), or an error text. A file
// that load_config could not give back (unreadable, or not UTF-8) is never
// replaced without a copy: it is kept beside it first, under `backup`.
struct SaveOutcome {
  bool ok = false;
  std::string pathOrError;
  std::optional<std::string> backup;  // when ok: where the unreadable file was kept
};
SaveOutcome saveConfig(system::Files& files, const std::string& identifier, const std::string& contents);

}  // namespace lindra
