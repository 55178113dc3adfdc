#pragma once
// The names a file is kept under before it is replaced (Files::keepBackup):
// "<name>.bak", then "<name>.bak2", "<name>.bak3", … beside it, and the rule
// by which each system keeps it there.
#include <filesystem>
#include <functional>
#include <string>
#include <variant>

namespace lindra::system {

// How many names are tried before keeping the file gives up.
inline constexpr int kBackupNameCount = 1000;

// The n-th name tried, counting from 1.
std::filesystem::path backupName(const std::filesystem::path& path, int n);

// How one try to keep the file under a name went.
struct KeepTry {
  enum class Outcome { kept, nameTaken, failed };
  Outcome outcome = Outcome::failed;
  std::string error;  // the system's description, when failed
};

// What a system does to keep a file under one name, never over another file.
struct KeepSteps {
  // The name holds this very file already (kept by a save that then failed); may be unset.
  std::function<bool(const std::filesystem::path& name)> keptAlready;
  // A second link to the file under the name: the file stays in place until its new text
  // replaces it.
  std::function<KeepTry(const std::filesystem::path& name)> link;
  // The file itself moved to the name, where a link could not be made.
  std::function<KeepTry(const std::filesystem::path& name)> move;
  // The system's description of a name that is taken, when every name is.
  std::string allNamesTaken;
};

// Keeps `path` under the first backup name free for it: linked there, else moved there. Gives
// the name, or the system's description of why the file could not be kept.
std::variant<std::filesystem::path, std::string> keepUnderBackupName(const std::filesystem::path& path,
                                                                     const KeepSteps& steps);

}  // namespace lindra::system
