/*
 * Walks the numbered names in order until the file is kept under one, a step fails for good, or
 * the names run out.
 */
#include "system/backup_name.h"

namespace lindra::system {

std::filesystem::path backupName(const std::filesystem::path& path, int n) {
  std::filesystem::path backup = path;
  backup += n == 1 ? std::string(".bak") : ".bak" + std::to_string(n);
  return backup;
}

std::variant<std::filesystem::path, std::string> keepUnderBackupName(const std::filesystem::path& path,
                                                                     const KeepSteps& steps) {
  for (int n = 1; n <= kBackupNameCount; ++n) {
    const std::filesystem::path backup = backupName(path, n);
    if (steps.keptAlready && steps.keptAlready(backup)) return backup;
    KeepTry tried = steps.link(backup);
    // Only a failed link leads to a move; a taken name goes on to the next number. If the move
    // fails too, its error replaces the link's.
    if (tried.outcome == KeepTry::Outcome::failed) tried = steps.move(backup);
    if (tried.outcome == KeepTry::Outcome::kept) return backup;
    if (tried.outcome == KeepTry::Outcome::failed) return tried.error;
  }
  return steps.allNamesTaken;
}

}  // namespace lindra::system
