#include "system/backup_name.h"

#include <string>

namespace lindra::system {

std::filesystem::path backupName(const std::filesystem::path& path, int n) {
  std::filesystem::path backup = path;
  backup += n == 1 ? std::string(".bak") : ".bak" + std::to_string(n);
  return backup;
}

}  // namespace lindra::system
