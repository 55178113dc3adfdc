#pragma once
// config.properties: where it lives, and the settings file of a run, found
// once at start and kept with what its last load learnt about it. The
// system's file layer comes in through system::Files.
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

// save_config: the written path (display form), or an error text. A file
// that load_config could not give back (unreadable, or not UTF-8) is never
// replaced without a copy: it is kept beside it first, under `backup`.
struct SaveOutcome {
  bool ok = false;
  std::string pathOrError;
  std::optional<std::string> backup;  // when ok: where the unreadable file was kept
};

// The settings file of one run. Its place is found when it is made (as the
// running-copy check needs it); a place that could not be found is looked
// for again by each command, which gives the failure's text meanwhile. Used
// by one thread at a time (the settings lane).
class SettingsFile {
 public:
  SettingsFile(system::Files& files, std::string identifier);

  // The path, or why it could not be found.
  const std::variant<std::filesystem::path, std::string>& place() const { return place_; }

  LoadOutcome load();
  // A save after a load knows from it whether the file needs its backup; a
  // save before any load, or after the file was written by someone else since
  // (its write stamp changed), finds out by reading it once.
  SaveOutcome save(const std::string& contents);

 private:
  // Whether the file at the place holds settings that no load could give back whole.
  enum class Backup { unknown, needed, notNeeded };

  const std::filesystem::path* locate();

  system::Files* files_;
  std::string identifier_;
  std::variant<std::filesystem::path, std::string> place_;
  Backup backup_ = Backup::unknown;
  // The file's write stamp when backup_ was last true of it.
  std::optional<std::string> stamp_;
};

}  // namespace lindra
