// The names a replaced file is kept under: the first plain, the later ones
// numbered from 2, always beside the file and after its whole name.
#include "system/backup_name.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lindra::system {
namespace {

namespace fs = std::filesystem;

TEST(BackupName, FirstPlainThenNumberedFromTwoAfterTheWholeName) {
  const fs::path file = fs::path("settings") / "config.properties";
  struct Case {
    int n;
    const char* name;
  };
  for (const Case& c :
       {Case{1, "config.properties.bak"}, Case{2, "config.properties.bak2"},
        Case{10, "config.properties.bak10"}, Case{kBackupNameCount, "config.properties.bak1000"}}) {
    SCOPED_TRACE(c.n);
    const fs::path backup = backupName(file, c.n);
    EXPECT_EQ(backup.parent_path(), file.parent_path());
    EXPECT_EQ(backup.filename(), fs::path(c.name));
  }
  // A name without an extension, and one that is not ASCII, keep every character.
  EXPECT_EQ(backupName(fs::path("notes"), 3), fs::path("notes.bak3"));
  const fs::path accented = fs::path(u8"r\u00e9glages.properties");
  EXPECT_EQ(backupName(accented, 1), fs::path(u8"r\u00e9glages.properties.bak"));
}

}  // namespace
}  // namespace lindra::system
