// The settings file on Windows: the RoamingAppData place, UTF-8 paths with
// non-ASCII user names, the safe save and the system's error texts.
#include <windows.h>
// After windows.h, which they build on:
#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>

#include "settings/settings_file.h"
#include "system/win32/win_text.h"
#include "testing/files_at.h"

namespace lindra {
namespace {

namespace fs = std::filesystem;
using system::displayPath;
using system::pathFromUtf8;

const std::string kId = "com.varnel.ql820";

using fakes::FilesAt;

// Gives each test its own folder tree under the system's temporary directory, so neither the
// user's real settings nor another test's files are touched.
class WindowsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Exactly filled: 7 characters for "lindra-", 8 hex digits and the terminator. Mixing in the
    // process id keeps test processes started at the same tick apart.
    wchar_t name[16];
    ::swprintf(name, 16, L"lindra-%08lx", ::GetTickCount() ^ ::GetCurrentProcessId());
    root_ = fs::temp_directory_path() / name;
    fs::create_directories(root_);
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a file still held open cannot turn the
    // clean-up into a test failure.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // A user whose name is not ASCII, outside any development tree.
  SettingsPlaces places() {
    SettingsPlaces p;
    p.workingDir = root_ / "work";
    p.executable = root_ / "Programs" / "Lindra" / "lindra.exe";
    // The user name mixes two-byte and three-byte UTF-8 sequences. This folder is not created
    // here, unlike the two below, so a save has to create the whole chain itself.
    p.userConfigDir =
        root_ / pathFromUtf8("J\xC3\xBCrgen \xC3\x98stberg \xE6\x9D\xB1\xE4\xBA\xAC") / "AppData" / "Roaming";
    fs::create_directories(*p.workingDir);
    fs::create_directories(p.executable->parent_path());
    return p;
  }
  fs::path target() { return *places().userConfigDir / kId / "config.properties"; }
  // Binary mode in both helpers keeps \r\n and odd bytes as they are; text mode would translate
  // line ends and hide a difference.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path root_;
};

TEST_F(WindowsFilesTest, TheProcessPlacesComeFromTheSystem) {
  const SettingsPlaces places = system::systemFiles().places();
  PWSTR roaming = nullptr;
  ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming)));
  // The expected folder comes from the same system call rather than a fixed path, as it differs
  // for each user and may be redirected.
  EXPECT_EQ(places.userConfigDir, fs::path(roaming));
  ::CoTaskMemFree(roaming);
  ASSERT_TRUE(places.executable.has_value());
  EXPECT_EQ(places.executable->filename(), "lindra_host_tests.exe");
  EXPECT_TRUE(places.executable->is_absolute());
  ASSERT_TRUE(places.workingDir.has_value());
  EXPECT_EQ(*places.workingDir, fs::current_path());
}

TEST_F(WindowsFilesTest, SavesAndLoadsUnderANonAsciiUserName) {
  FilesAt files(places());
  // Covers two-byte and four-byte UTF-8 and \r\n line ends. The e is written as \x65 because a
  // plain e after \x9F would be read as another hex digit.
  const std::string text = "topText.text=Gr\xC3\xBC\xC3\x9F\x65\r\nq=\xF0\x9F\x98\x80\r\n";
  const SaveOutcome saved = SettingsFile(files, kId).save(text);
  ASSERT_TRUE(saved.ok) << saved.pathOrError;
  // The answer is UTF-8 with the system's own separators.
  EXPECT_EQ(saved.pathOrError, displayPath(target()));
  EXPECT_NE(saved.pathOrError.find(
                "\\J\xC3\xBCrgen \xC3\x98stberg "
                "\xE6\x9D\xB1\xE4\xBA\xAC\\AppData\\Roaming\\com.varnel.ql820\\config.properties"),
            std::string::npos)
      << saved.pathOrError;
  EXPECT_EQ(read(target()), text);
  const LoadOutcome loaded = SettingsFile(files, kId).load();
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(loaded.text, text);
}

TEST_F(WindowsFilesTest, MigratesTheFileBesideTheExecutableOnce) {
  SettingsPlaces p = places();
  write(p.executable->parent_path() / "config.properties", "printerIp=10.9.8.7\n");
  FilesAt files(p);
  EXPECT_EQ(SettingsFile(files, kId).load().text, "printerIp=10.9.8.7\n");
  write(p.executable->parent_path() / "config.properties", "printerIp=1.1.1.1\n");
  EXPECT_EQ(SettingsFile(files, kId).load().text, "printerIp=10.9.8.7\n");
}

TEST_F(WindowsFilesTest, SafeSaveReplacesWholeAndLeavesNothingBehind) {
  FilesAt files(places());
  // A long file followed by a 4-byte one: had the second save written over the first in place
  // without truncating, the remaining a's would show in the comparison.
  ASSERT_TRUE(SettingsFile(files, kId).save(std::string(100000, 'a')).ok);
  ASSERT_TRUE(SettingsFile(files, kId).save("b=2\n").ok);
  EXPECT_EQ(read(target()), "b=2\n");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(target().parent_path())) ++entries;
  EXPECT_EQ(entries, 1u) << "no temporary file left behind";
}

TEST_F(WindowsFilesTest, FailuresCarryTheSystemsDescription) {
  // A folder at the target: both commands fail, naming the path.
  fs::create_directories(target());
  FilesAt files(places());
  const LoadOutcome load = SettingsFile(files, kId).load();
  // Access denied is expected for both: CreateFileW gives it when a folder is opened as a file,
  // and replaceFile returns it for a target that is a folder.
  const std::string denied = system::win32::osError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(load.error, "Could not read " + displayPath(target()) + ": " + denied);
  const SaveOutcome save = SettingsFile(files, kId).save("a=1\n");
  EXPECT_EQ(save.pathOrError, "Could not write " + displayPath(target()) + ": " + denied);

  // A file where the settings folder should be.
  SettingsPlaces blocked = places();
  write(root_ / "plain", "not a folder");
  blocked.userConfigDir = root_ / "plain" / "Roaming";
  FilesAt blockedFiles(blocked);
  const std::string error = std::get<std::string>(resolveSettingsPath(blockedFiles, kId));
  // rfind from position 0 tests for a prefix. Only the start and the code are compared, since the
  // description between them depends on the system's language.
  EXPECT_EQ(error.rfind("Could not create " + displayPath(root_ / "plain" / "Roaming" / kId) + ": ", 0), 0u)
      << error;
  // 267 is ERROR_DIRECTORY. Going up from the settings folder, Roaming is missing too, and then
  // "plain" exists but is a file, so createDirectories stops before creating anything.
  EXPECT_NE(error.find(" (os error 267)"), std::string::npos) << error;
  EXPECT_EQ(read(root_ / "plain"), "not a folder");
}

// What an older Windows editor wrote: read as Windows-1252, every value kept.
TEST_F(WindowsFilesTest, TextThatIsNotUtf8IsReadAsWindows1252) {
  // The byte E9 opens a three-byte sequence in UTF-8, and a line end cannot continue it, so the
  // text is invalid there. In Windows-1252 it is é, which load returns as C3 A9.
  write(target(), "a=Caf\xE9\n");
  FilesAt files(places());
  const LoadOutcome load = SettingsFile(files, kId).load();
  ASSERT_TRUE(load.ok) << load.error;
  EXPECT_TRUE(load.readAsWindows1252);
  EXPECT_EQ(load.text, "a=Caf\xC3\xA9\n");
}

TEST_F(WindowsFilesTest, AnUnreadableFileIsKeptBeforeTheFirstSave) {
  // The byte FF occurs nowhere in valid UTF-8, so the first save finds a file it must keep.
  write(target(), "a=\xFF\n");
  FilesAt files(places());
  const SaveOutcome first = SettingsFile(files, kId).save("a=1\n");
  ASSERT_TRUE(first.ok) << first.pathOrError;
  EXPECT_EQ(first.backup, displayPath(target()) + ".bak");
  // += appends to the file name itself; the / operator would look for .bak inside
  // config.properties.
  EXPECT_EQ(read(fs::path(target()) += ".bak"), "a=\xFF\n");
  EXPECT_EQ(read(target()), "a=1\n");
  // By now the target holds the valid "a=1", so the second save reports no backup.
  EXPECT_EQ(SettingsFile(files, kId).save("a=2\n").backup, std::nullopt)
      << "a readable file is replaced as it is";
}

TEST(WindowsErrorTextTest, DescriptionsEndWithTheCode) {
  const std::string text = system::win32::osError(ERROR_FILE_NOT_FOUND);
  // " (os error 2)" is 13 characters long, so finding it at size minus 13 means that nothing
  // follows it, not even the line break that system messages usually end with.
  EXPECT_EQ(text.rfind(" (os error 2)"), text.size() - 13) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  EXPECT_GT(text.size(), 13u) << "the system's description comes first";
}

}  // namespace
}  // namespace lindra
