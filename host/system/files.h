#pragma once
// What the settings file needs from the system's file layer: where things
// are, and reading and writing whole files. One implementation per system
// (system/posix/, system/win32/), chosen at build time; tests and fuzz
// targets pass their own.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lindra::system {

// The places the settings file is looked for, as the running process sees them.
struct SettingsPlaces {
  std::optional<std::filesystem::path> workingDir;  // none: workingDirError says why
  std::string workingDirError;
  std::optional<std::filesystem::path> executable;  // none: not known
  // The per-user roaming settings folder: RoamingAppData on Windows,
  // $XDG_CONFIG_HOME or ~/.config elsewhere; none when it cannot be found.
  std::optional<std::filesystem::path> userConfigDir;
};

// A whole file's bytes, or the system's description of why it could not be read.
struct ReadOutcome {
  std::optional<std::string> bytes;
  std::string error;
};

class Files {
 public:
  virtual ~Files() = default;
  virtual SettingsPlaces places() = 0;
  // The entry's metadata can be read, following links (any kind of entry).
  virtual bool holdsEntry(const std::filesystem::path& path) = 0;
  virtual bool isRegularFile(const std::filesystem::path& path) = 0;
  // A text that changes whenever the file's content is written (its size and
  // last write time, following links); none when its metadata cannot be read.
  virtual std::optional<std::string> writeStamp(const std::filesystem::path& path) = 0;
  // Creates the directory and every missing ancestor; the failure's description otherwise.
  virtual std::optional<std::string> createDirectories(const std::filesystem::path& path) = 0;
  virtual ReadOutcome readFile(const std::filesystem::path& path) = 0;
  // Puts contents in place of the file's whole content in one step, so a
  // crash or a failed write leaves the old text or the new, never a mix. A
  // link at the path is written through. The file keeps its permissions;
  // with ownerAccess the owner may also read and write it.
  virtual std::optional<std::string> replaceFile(const std::filesystem::path& path, std::string_view contents,
                                                 bool ownerAccess) = 0;
  // Keeps the file at path under the first free name of "<name>.bak",
  // "<name>.bak2", … beside it, holding the same bytes and permissions (a
  // second link to the file, or the file itself moved there), so that
  // replacing the file afterwards loses nothing. The backup's path, or the
  // system's description of a failure.
  virtual std::variant<std::filesystem::path, std::string> keepBackup(const std::filesystem::path& path) = 0;
};

// This system's implementation.
Files& systemFiles();

// A path as UTF-8 text in the system's usual display form.
std::string displayPath(const std::filesystem::path& path);

// A path from UTF-8 text.
std::filesystem::path pathFromUtf8(std::string_view text);

}  // namespace lindra::system
