/*
 * Checks which command lines parseStartupOptions takes and the exact message it refuses others
 * with. The plain tests pass argument lists straight in or through refusal, which turns the
 * exception into text. The PlaceOption tests add a temporary directory with real files, since
 * --place takes only a FILE that exists. Many lists carry a=x, the shortest valid program, so that
 * the option under test decides the outcome.
 */
#include "startup_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lindra::bench {
namespace {

namespace fs = std::filesystem;

// Spelled out again rather than shared with the parser, so a change to the usage text must be made
// in both places.
const std::string kUsage =
    "usage: startup-bench [--rounds N] [--only cold|warm] [--frames DIR] [--place PATH=FILE]... "
    "NAME=COMMAND...";

// The message a command line is refused with; empty when it is taken.
std::string refusal(const std::vector<std::string>& args) {
  // Only std::runtime_error counts as a refusal; an exception of another type passes through and
  // fails the calling test.
  try {
    parseStartupOptions(args);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(StartupOptions, DefaultsToTenRoundsColdAndWarm) {
  const StartupOptions options = parseStartupOptions({"lindra=build/ci/lindra"});
  EXPECT_EQ(options.rounds, 10);
  EXPECT_EQ(options.modes, (std::vector<std::string>{"cold", "warm"}));
  EXPECT_FALSE(options.frames);
  EXPECT_TRUE(options.placed.empty());
}

TEST(StartupOptions, ReadsEachOptionWhereverItStands) {
  // Programs stand between and after the options, and keep their order. The two spaces before
  // --graphics=gpu must not produce an empty argument.
  const StartupOptions options = parseStartupOptions(
      {"--rounds", "3", "lindra=build/ci/lindra", "--only", "warm", "--frames", "out/frames",
       "floor-gpu=build/ci/bench/startup/startup-floor  --graphics=gpu", "floor=startup-floor"});
  EXPECT_EQ(options.rounds, 3);
  // --only replaces the default pair of modes instead of adding to it.
  EXPECT_EQ(options.modes, std::vector<std::string>{"warm"});
  EXPECT_EQ(options.frames, fs::path("out/frames"));
  ASSERT_EQ(options.programs.size(), 3u);
  EXPECT_EQ(options.programs[0].name, "lindra");
  EXPECT_EQ(options.programs[0].argv, std::vector<std::string>{"build/ci/lindra"});
  EXPECT_EQ(options.programs[1].name, "floor-gpu");
  EXPECT_EQ(options.programs[1].argv,
            (std::vector<std::string>{"build/ci/bench/startup/startup-floor", "--graphics=gpu"}));
  EXPECT_EQ(options.programs[2].name, "floor");  // the last: the reference of the ratios
}

TEST(StartupOptions, TakesRoundsAsANumberOfAtLeastOne) {
  // 0 is raised to the minimum of 1, 2.5 loses its fraction, and 1e30 is capped at 1000000000,
  // which still fits a 32-bit int.
  const struct {
    const char* value;
    int rounds;
  } cases[] = {{"1", 1}, {"12", 12}, {"0", 1}, {"2.5", 2}, {"1e30", 1000000000}};
  for (const auto& c : cases)
    EXPECT_EQ(parseStartupOptions({"--rounds", c.value, "a=x"}).rounds, c.rounds) << c.value;
}

TEST(StartupOptions, RefusesBadCommandLinesInOneLine) {
  // Options without a program get the usage, just as an empty list does. An empty value still
  // counts as a value, so its message ends right after "not ". --rounds=3 is unknown because a
  // value is read only from the next argument.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, kUsage},
      {{"--rounds", "3"}, kUsage},
      {{"--rounds", "abc", "a=x"}, "--rounds takes a number, not abc"},
      {{"--rounds", "-2", "a=x"}, "--rounds takes a number, not -2"},
      {{"--rounds", "3x", "a=x"}, "--rounds takes a number, not 3x"},
      {{"--rounds", "", "a=x"}, "--rounds takes a number, not "},
      {{"--only", "hot", "a=x"}, "--only takes cold or warm, not hot"},
      {{"--only", "", "a=x"}, "--only takes cold or warm, not "},
      {{"a=x", "--rounds"}, "--rounds needs a value"},
      {{"a=x", "--only"}, "--only needs a value"},
      {{"a=x", "--frames"}, "--frames needs a value"},
      {{"a=x", "--place"}, "--place needs a value"},
      {{"--fast", "a=x"}, "unknown option --fast"},
      {{"--rounds=3", "a=x"}, "unknown option --rounds=3"},
      {{"lindra"}, "expected NAME=COMMAND, got lindra"},
      {{"=build/ci/lindra"}, "expected NAME=COMMAND, got =build/ci/lindra"},
      {{"lindra="}, "no command for lindra"},
      {{"lindra=   "}, "no command for lindra"},
  };
  for (const auto& c : cases) {
    // Brackets make an empty or blank argument visible in the failure text.
    std::string line;
    for (const auto& arg : c.args) line += "[" + arg + "] ";
    EXPECT_EQ(refusal(c.args), c.message) << line;
  }
}

// --place PATH=FILE: the files every run starts with. PATH must name a file inside the run's
// directories; FILE must be one.
class PlaceOption : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs a writable string, which afterwards
    // holds the directory's path.
    std::string pattern = (fs::temp_directory_path() / "startup-options-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::ofstream(dir_ / "label.properties") << "media=62\n";
    // The equals sign in this name tells a split at the first sign from one at the last.
    std::ofstream(dir_ / "a=b.properties") << "media=29\n";
    fs::create_directories(dir_ / "folder");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Puts --place before each spec and ends with a=x, because a command line without a program is
  // refused.
  std::vector<PlacedFile> placed(const std::vector<std::string>& specs) const {
    std::vector<std::string> args;
    for (const auto& spec : specs) {
      args.emplace_back("--place");
      args.push_back(spec);
    }
    args.emplace_back("a=x");
    return parseStartupOptions(args).placed;
  }

  std::string label() const { return (dir_ / "label.properties").string(); }

  fs::path dir_;
};

TEST_F(PlaceOption, TakesPathsInsideTheRunsDirectoriesNormalised) {
  // Paths are normalised before they are judged: in home/../config/x.properties the two dots only
  // cancel home, so the path stays inside.
  const struct {
    const char* path;
    const char* inside;
  } cases[] = {
      {"config/com.varnel.ql820/config.properties", "config/com.varnel.ql820/config.properties"},
      {"settings.properties", "settings.properties"},
      {"config/./app/x.properties", "config/app/x.properties"},
      {"config//x.properties", "config/x.properties"},
      {"home/../config/x.properties", "config/x.properties"},
      // Names that merely begin with two dots stay inside.
      {"..config/x.properties", "..config/x.properties"},
      {"config/..x", "config/..x"},
      {"...", "..."},
  };
  for (const auto& c : cases) {
    const auto files = placed({std::string(c.path) + "=" + label()});
    // An ASSERT, because the lines after it read files[0].
    ASSERT_EQ(files.size(), 1u) << c.path;
    EXPECT_EQ(files[0].inside, fs::path(c.inside)) << c.path;
    EXPECT_EQ(files[0].file, fs::path(label())) << c.path;
  }
}

TEST_F(PlaceOption, RefusesPathsThatLeaveTheRunsDirectoriesOrNameNoFile) {
  // An empty or absolute path is refused, and so is one that climbs out: config/../../x.properties
  // normalises to ../x.properties. The entries from "." on name a directory instead of a file;
  // config/.., for one, normalises to ".".
  const char* paths[] = {
      "",  // "=FILE"
      "/etc/x.properties",
      "..",
      "../x.properties",
      "config/../../x.properties",
      ".",
      "./",
      "config/..",
      "config/",
      "config/.",
  };
  for (const char* path : paths) {
    const std::string spec = std::string(path) + "=" + label();
    EXPECT_EQ(refusal({"--place", spec, "a=x"}),
              "--place takes PATH=FILE with PATH inside the run's directories, not " + spec)
        << path;
  }
  // A spec with no equals sign gets the same message.
  EXPECT_EQ(refusal({"--place", "config/x.properties", "a=x"}),
            "--place takes PATH=FILE with PATH inside the run's directories, not config/x.properties");
}

TEST_F(PlaceOption, RefusesAFileThatIsNotThere) {
  const std::string missing = (dir_ / "missing.properties").string();
  const std::string folder = (dir_ / "folder").string();
  // PATH is valid in each case, so FILE alone causes the refusal. A directory or an empty name is
  // answered like a missing file.
  const struct {
    std::string spec;
    std::string message;
  } cases[] = {
      {"x=" + missing, "--place: no such file " + missing},
      {"x=" + folder, "--place: no such file " + folder},
      {"x=", "--place: no such file "},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal({"--place", c.spec, "a=x"}), c.message) << c.spec;
}

TEST_F(PlaceOption, SplitsAtTheFirstEqualsSignAndKeepsTheFilesInOrder) {
  const std::string withEquals = (dir_ / "a=b.properties").string();
  // Cut at its last equals sign, the second spec would leave b.properties as the file; cut at the
  // first, it keeps the whole path.
  const auto files = placed({"config/first=" + label(), "config/second=" + withEquals});
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], (PlacedFile{"config/first", label()}));
  EXPECT_EQ(files[1], (PlacedFile{"config/second", withEquals}));
}

TEST_F(PlaceOption, TakesARelativeFileFromTheWorkingDirectory) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  const auto files = placed({"config/x.properties=label.properties"});
  // The working directory belongs to the whole process, so it is put back before the ASSERT, which
  // could leave the test early.
  fs::current_path(before);
  ASSERT_EQ(files.size(), 1u);
  // The name comes back joined to the directory that was current during parsing, so a later change
  // of directory does not alter which file is meant.
  EXPECT_EQ(files[0].file, dir_ / "label.properties");
}

}  // namespace
}  // namespace lindra::bench
