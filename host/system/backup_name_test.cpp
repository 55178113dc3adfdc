// The names a replaced file is kept under: the first plain, the later ones
// numbered from 2, always beside the file and after its whole name.
#include "system/backup_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace lindra::system {
namespace {

namespace fs = std::filesystem;

TEST(BackupName, FirstPlainThenNumberedFromTwoAfterTheWholeName) {
  const fs::path file = fs::path("settings") / "config.properties";
  struct Case {
    int n;
    const char* name;
  };
  // The last case is the highest number keepUnderBackupName tries.
  for (const Case& c :
       {Case{1, "config.properties.bak"}, Case{2, "config.properties.bak2"},
        Case{10, "config.properties.bak10"}, Case{kBackupNameCount, "config.properties.bak1000"}}) {
    SCOPED_TRACE(c.n);
    const fs::path backup = backupName(file, c.n);
    // The suffix is appended to the whole path and replaces no extension, so the directory stays
    // the same.
    EXPECT_EQ(backup.parent_path(), file.parent_path());
    EXPECT_EQ(backup.filename(), fs::path(c.name));
  }
  // A name without an extension, and one that is not ASCII, keep every character.
  EXPECT_EQ(backupName(fs::path("notes"), 3), fs::path("notes.bak3"));
  // A u8 literal is converted to the path as UTF-8, whatever the narrow encoding of the system.
  const fs::path accented = fs::path(u8"r\u00e9glages.properties");
  EXPECT_EQ(backupName(accented, 1), fs::path(u8"r\u00e9glages.properties.bak"));
}

// A system whose names .bak and .bak2 are taken, with links allowed or not.
struct ScriptedSystem {
  std::set<std::string> taken{"f.bak", "f.bak2"};
  bool linksAllowed = true;
  std::string moveError;  // set: moving fails with it
  std::string keptAlready;
  std::vector<std::string> tries;

  // The callbacks capture this, so the ScriptedSystem must outlive the steps it hands out.
  KeepSteps steps() {
    KeepSteps steps;
    steps.keptAlready = [this](const fs::path& name) { return name.filename() == keptAlready; };
    steps.link = [this](const fs::path& name) {
      return attempt("link " + name.filename().string(), linksAllowed);
    };
    steps.move = [this](const fs::path& name) {
      return attempt("move " + name.filename().string(), moveError.empty());
    };
    steps.allNamesTaken = "every name taken";
    return steps;
  }
  KeepTry attempt(const std::string& what, bool allowed) {
    tries.push_back(what);
    // "link " and "move " are both five characters long, so what remains is the bare name.
    const std::string name = what.substr(5);
    // A taken name is reported before the permission is looked at. With links forbidden, f.bak and
    // f.bak2 therefore still count as taken and bring no move.
    if (taken.count(name) != 0) return {KeepTry::Outcome::nameTaken, {}};
    if (!allowed) return {KeepTry::Outcome::failed, what.starts_with("move") ? moveError : "not allowed"};
    taken.insert(name);
    return {KeepTry::Outcome::kept, {}};
  }
};

TEST(KeepUnderBackupName, LinksElseMovesUnderTheFirstFreeNameAndNeverOverAnother) {
  {
    ScriptedSystem linking;
    EXPECT_EQ(std::get<fs::path>(keepUnderBackupName("f", linking.steps())), fs::path("f.bak3"));
    EXPECT_EQ(linking.tries, (std::vector<std::string>{"link f.bak", "link f.bak2", "link f.bak3"}));
  }
  {
    ScriptedSystem noLinks;
    noLinks.linksAllowed = false;
    EXPECT_EQ(std::get<fs::path>(keepUnderBackupName("f", noLinks.steps())), fs::path("f.bak3"));
    // The move is tried only at f.bak3, the first name where the link fails rather than finding
    // the name taken.
    EXPECT_EQ(noLinks.tries,
              (std::vector<std::string>{"link f.bak", "link f.bak2", "link f.bak3", "move f.bak3"}));
  }
  {
    ScriptedSystem keptBefore;
    keptBefore.keptAlready = "f.bak2";
    // f.bak2 is in the taken set, so without the keptAlready check the file would be kept a second
    // time, as f.bak3.
    EXPECT_EQ(std::get<fs::path>(keepUnderBackupName("f", keptBefore.steps())), fs::path("f.bak2"));
  }
  {
    ScriptedSystem failing;
    failing.linksAllowed = false;
    failing.moveError = "Permission denied (os error 13)";
    // At f.bak3 the link fails with "not allowed" and then the move fails; the move's error is
    // what comes back, and no further name is tried.
    EXPECT_EQ(std::get<std::string>(keepUnderBackupName("f", failing.steps())), failing.moveError);
  }
  {
    ScriptedSystem full;
    for (int n = 1; n <= kBackupNameCount; ++n) full.taken.insert(backupName("f", n).string());
    EXPECT_EQ(std::get<std::string>(keepUnderBackupName("f", full.steps())), "every name taken");
    // One try for each name: a taken name is met by the link alone, so no move is recorded.
    EXPECT_EQ(full.tries.size(), static_cast<std::size_t>(kBackupNameCount));
  }
}

}  // namespace
}  // namespace lindra::system
