// The POSIX file layer called directly: whole-file replacement that a crash
// never leaves half done, keeping a file before it is replaced, and the
// process's own places (working directory, executable, XDG folders).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "settings/settings_file.h"
#include "system/files.h"
#include "testing/temp_tree.h"

namespace lindra::system {
namespace {

namespace fs = std::filesystem;

// Runs the real systemFiles() on temporary trees, with no fake in between. The first fixture
// covers replacing and keeping files, including a forked child killed in the middle of saving. The
// second changes the working directory and environment of the test process itself, so it saves
// both before each test and restores them afterwards. Its last two tests go through the settings
// code to check what becomes of the places found.
const std::string kId = "com.varnel.ql820";

class PosixFilesTest : public fakes::TempTreeTest {
 protected:
  Files& files_ = systemFiles();
};

TEST_F(PosixFilesTest, FailedWriteNamesThePathAndLeavesNoFile) {
  file("plain", "x");
  // "plain" is a file used as a directory, so creating the temporary inside it fails with ENOTDIR,
  // which is 20 on Linux.
  const auto error = files_.replaceFile(root_ / "plain" / "config.properties", "a=1", false);
  EXPECT_EQ(error, "Not a directory (os error 20)");
  EXPECT_EQ(read(root_ / "plain"), "x");
}

// A saver killed at any moment leaves the old text or the new one, never a mix.
TEST_F(PosixFilesTest, KilledSaverNeverLeavesAPartialFile) {
  const fs::path target = dir("kill") / "config.properties";
  // The texts differ in letter and length (200000 and 150001 bytes), so a cut or mixed file equals
  // neither. The second is shorter, so overwriting in place would leave a tail of the first.
  const std::string first(200000, 'a');
  const std::string second = std::string(150000, 'b') + "\n";
  ASSERT_EQ(files_.replaceFile(target, first, false), std::nullopt);

  // The fixed seed repeats the same delays in each run, though where the kill lands still depends
  // on scheduling.
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  for (int round = 0; round < 300; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot go on to run the test's own checks; only
      // the signal ends it.
      for (int i = 0;; ++i) files_.replaceFile(target, i % 2 == 0 ? second : first, false);
    }
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    // The child must be gone before the file is read, or it could still rename another text into
    // place.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = read(target);
    ASSERT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
  }
}

// Kept once even when the save after keeping it failed and is tried again.
TEST_F(PosixFilesTest, KeepsAFileOnceWhenAskedAgain) {
  const fs::path kept = std::get<fs::path>(files_.keepBackup(file("again/config.properties", "\xFF")));
  // The backup is a hard link to the unchanged file, so the second call recognises it by device
  // and inode and returns the same path.
  EXPECT_EQ(std::get<fs::path>(files_.keepBackup(root_ / "again" / "config.properties")), kept);
  // The file and its one backup; a second copy would make three.
  EXPECT_EQ(entriesIn(root_ / "again"), 2u);
}

// The process's own places: working directory, executable and XDG folders.
class ProcessPlacesTest : public fakes::TempTreeTest {
 protected:
  void SetUp() override {
    TempTreeTest::SetUp();
    saved_ = fs::current_path();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      // Copied into a string at once, because a later setenv may invalidate the pointer from
      // getenv. An unset variable is stored as std::nullopt, apart from an empty one.
      const char* value = std::getenv(name);
      env_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // Leaves the temporary tree before the base class tears down, and removes variables that were
  // unset at the start instead of setting them to empty.
  void TearDown() override {
    fs::current_path(saved_);
    for (const auto& [name, value] : env_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    TempTreeTest::TearDown();
  }
  fs::path saved_;
  std::vector<std::pair<std::string, std::optional<std::string>>> env_;
};

TEST_F(ProcessPlacesTest, UserFolderFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<fs::path> expected;
  };
  // Only an absolute XDG_CONFIG_HOME wins; unset, relative and empty values all fall back to
  // .config under HOME.
  const Case cases[] = {
      {"/xdg/config", "/home/u", fs::path("/xdg/config")},
      {nullptr, "/home/u", fs::path("/home/u/.config")},
      {"relative/config", "/home/u", fs::path("/home/u/.config")},
      {"", "/home/u", fs::path("/home/u/.config")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg)
      ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(systemFiles().places().userConfigDir, c.expected);
  }
  const SettingsPlaces places = systemFiles().places();
  ASSERT_TRUE(places.executable.has_value());
  // Read from /proc/self/exe, so this holds only while the test binary keeps this name.
  EXPECT_EQ(places.executable->filename(), "lindra_host_tests");
}

TEST_F(ProcessPlacesTest, VanishedWorkingDirectoryIsReported) {
  const fs::path gone = dir("gone");
  fs::current_path(gone);
  // Linux allows the current directory to be removed; asking for it afterwards fails with ENOENT,
  // the error 2 expected below.
  fs::remove(gone);
  const LoadOutcome load = SettingsFile(systemFiles(), kId).load();
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(load.error, "Could not locate config.properties: No such file or directory (os error 2)");
}

TEST_F(ProcessPlacesTest, WorkingDirectoryInsideATreeWins) {
  file("tree/package.json", "{}");
  dir("tree/host");
  fs::current_path(dir("tree/ui/src"));
  // The expected path lies two levels above the working directory, and no such file was created:
  // the tree alone decides the result.
  EXPECT_EQ(std::get<fs::path>(resolveSettingsPath(systemFiles(), kId)), root_ / "tree/config.properties");
}

}  // namespace
}  // namespace lindra::system
