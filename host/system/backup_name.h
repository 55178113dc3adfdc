#pragma once
// The names a file is kept under before it is replaced (Files::keepBackup):
// "<name>.bak", then "<name>.bak2", "<name>.bak3", … beside it.
#include <filesystem>

namespace lindra::system {

// How many names are tried before keeping the file gives up.
inline constexpr int kBackupNameCount = 1000;

// The n-th name tried, counting from 1.
std::filesystem::path backupName(const std::filesystem::path& path, int n);

}  // namespace lindra::system
