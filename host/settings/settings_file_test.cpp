/*
 * Runs the settings-file code against real folders below a temporary root and checks both the
 * outcome it returns and what is left on disk. The helpers resolveAt, loadAt and saveAt build a
 * new file layer for each call, so nothing one call learnt reaches the next. Tests about what is
 * remembered between load and save hold one SettingsFile instead, mostly behind a layer that
 * counts requests. Error texts are compared whole, including the system's wording, so a reworded
 * message breaks tests here.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "testing/files_at.h"
#include "testing/temp_tree.h"

namespace lindra {
namespace {

namespace fs = std::filesystem;

// Resolution uses this as the folder name below the per-user configuration directory, so
// userTarget() must be built from the same value.
const std::string kId = "com.varnel.ql820";

using fakes::FilesAt;

std::variant<fs::path, std::string> resolveAt(const SettingsPlaces& places, const std::string& id) {
  FilesAt files(places);
  return resolveSettingsPath(files, id);
}
// Each as the first command of a fresh run.
LoadOutcome loadAt(const SettingsPlaces& places, const std::string& id) {
  // SettingsFile keeps a pointer to the layer, so files has to be declared first and outlive the
  // temporary made from it.
  FilesAt files(places);
  return SettingsFile(files, id).load();
}
SaveOutcome saveAt(const SettingsPlaces& places, const std::string& id, const std::string& contents) {
  FilesAt files(places);
  // With no load before it, the save starts from Backup::unknown and reads an existing regular
  // file once to learn whether it must be kept.
  return SettingsFile(files, id).save(contents);
}

// A settings tree per test in a fresh temporary folder.
class SettingsFileTest : public fakes::TempTreeTest {
 protected:
  // Places outside any development tree, with the per-user folder in the fixture.
  SettingsPlaces places() {
    SettingsPlaces p;
    // Both tree searches climb past root_ up to the file system's root, so the per-user folder is
    // reached only if no folder above the temporary one holds both markers either.
    p.workingDir = dir("work");
    p.executable = dir("bin") / "lindra";
    // Only named here, not created, so a test can tell whether resolution made it.
    p.userConfigDir = root_ / "home" / ".config";
    return p;
  }
  // Where resolution ends when neither tree search succeeds. The fixture's file() and dir() are
  // given paths relative to root_, hence the lexically_relative(root_) in many tests.
  fs::path userTarget() { return root_ / "home" / ".config" / kId / "config.properties"; }
};

TEST_F(SettingsFileTest, FindsTheTreeRootHoldingBothEntries) {
  file("tree/package.json", "{}");
  dir("tree/host");
  file("tree/a/package.json", "{}");  // only one of the two: not a root
  dir("tree/a/b/c");
  file("filehost/package.json", "{}");
  file("filehost/host", "");  // an entry of any kind counts
  dir("filehost/x");
  file("dangling/package.json", "{}");
  fs::create_symlink(root_ / "nowhere", root_ / "dangling/host");  // unreadable metadata: missing
  dir("dangling/y");

  // The climb passes c, b and a, where package.json exists but host does not, and stops at tree,
  // the first folder with both.
  EXPECT_EQ(findProjectRoot(system::systemFiles(), root_ / "tree/a/b/c"), root_ / "tree");
  // The start itself is checked before any of its parents.
  EXPECT_EQ(findProjectRoot(system::systemFiles(), root_ / "tree"), root_ / "tree");
  EXPECT_EQ(findProjectRoot(system::systemFiles(), root_ / "filehost/x"), root_ / "filehost");
  EXPECT_EQ(findProjectRoot(system::systemFiles(), root_ / "dangling/y"), std::nullopt);
  // A start that does not exist is no error: parent_path() works on the path's text, so the climb
  // goes on to "/", whose parent is itself, and ends there.
  EXPECT_EQ(findProjectRoot(system::systemFiles(), root_ / "does/not/exist"), std::nullopt);
}

TEST_F(SettingsFileTest, ResolvesInOrderWorkingTreeThenExecutableTreeThenUserFolder) {
  file("wtree/package.json", "{}");
  dir("wtree/host");
  file("etree/package.json", "{}");
  dir("etree/host");

  SettingsPlaces both = places();
  // Both places lie inside a tree, so the answer shows which one is asked first.
  both.workingDir = dir("wtree/deep/er");
  both.executable = dir("etree/build") / "lindra";
  EXPECT_EQ(std::get<fs::path>(resolveAt(both, kId)), root_ / "wtree/config.properties");

  SettingsPlaces exeOnly = places();
  exeOnly.executable = dir("etree/build") / "lindra";
  EXPECT_EQ(std::get<fs::path>(resolveAt(exeOnly, kId)), root_ / "etree/config.properties");
  // The tree's path is returned before createDirectories is reached.
  EXPECT_FALSE(fs::exists(root_ / "home")) << "the per-user folder is not touched inside a tree";

  SettingsPlaces neither = places();
  // Without an executable, both the second tree search and the migration are skipped.
  neither.executable.reset();
  // The path is returned although no file is there; only its folder has been made.
  EXPECT_EQ(std::get<fs::path>(resolveAt(neither, kId)), userTarget());
  EXPECT_TRUE(fs::is_directory(userTarget().parent_path())) << "created with its ancestors";
}

TEST_F(SettingsFileTest, ResolutionFailuresHaveTheirTexts) {
  SettingsPlaces noCwd = places();
  // A missing working directory ends resolution at once, even though the executable and the
  // per-user folder are known.
  noCwd.workingDir.reset();
  noCwd.workingDirError = "No such file or directory (os error 2)";
  EXPECT_EQ(std::get<std::string>(resolveAt(noCwd, kId)),
            "Could not locate config.properties: No such file or directory (os error 2)");

  SettingsPlaces noHome = places();
  noHome.userConfigDir.reset();
  EXPECT_EQ(std::get<std::string>(resolveAt(noHome, kId)),
            "Could not locate user settings directory: unknown path");

  SettingsPlaces blocked = places();
  file("plain", "not a folder");
  // A regular file stands where a parent folder is needed, so creating the directories fails.
  blocked.userConfigDir = root_ / "plain" / ".config";
  const auto error = std::get<std::string>(resolveAt(blocked, kId));
  EXPECT_EQ(error, "Could not create " + (root_ / "plain/.config" / kId).string() +
                       ": Not a directory (os error 20)");
  // Both file commands give the same text, and nothing is written.
  EXPECT_EQ(loadAt(blocked, kId).error, error);
  // locate() yields no path, so save passes on the stored text as it is, without the "Could not
  // write" prefix that its later failures get.
  EXPECT_EQ(saveAt(blocked, kId, "x").pathOrError, error);
  EXPECT_EQ(read(root_ / "plain"), "not a folder");
}

TEST_F(SettingsFileTest, MigratesTheFileBesideTheExecutableOnce) {
  const fs::path beside = file("bin/config.properties", "printerIp=10.9.8.7\n");
  // The copy is made while SettingsFile is constructed, so this load already reads the per-user
  // file.
  const LoadOutcome first = loadAt(places(), kId);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.text, "printerIp=10.9.8.7\n");
  EXPECT_EQ(read(userTarget()), "printerIp=10.9.8.7\n");

  // Later edits beside the executable have no effect while the copy exists.
  file("bin/config.properties", "printerIp=1.1.1.1\n");
  // The target exists now, so resolution returns before it looks beside the executable.
  EXPECT_EQ(loadAt(places(), kId).text, "printerIp=10.9.8.7\n");
  EXPECT_EQ(read(beside), "printerIp=1.1.1.1\n");
}

TEST_F(SettingsFileTest, MigratesNothingThatIsNotARegularFileOrIsTheTargetItself) {
  dir("bin/config.properties");
  // A folder under the file's name fails isRegularFile, so nothing is copied and the load succeeds
  // without text, just as when no file exists.
  const LoadOutcome fromFolder = loadAt(places(), kId);
  EXPECT_TRUE(fromFolder.ok);
  EXPECT_EQ(fromFolder.text, std::nullopt);
  EXPECT_FALSE(fs::exists(userTarget()));

  // The executable lives in the per-user folder itself, spelled differently.
  SettingsPlaces selfPlaces = places();
  // The file beside the executable and the target are now one path in two spellings. No file is
  // there, so the target is returned and nothing is created.
  selfPlaces.executable = userTarget().parent_path() / "." / "lindra";
  EXPECT_EQ(std::get<fs::path>(resolveAt(selfPlaces, kId)), userTarget());
  EXPECT_FALSE(fs::exists(userTarget()));
}

TEST_F(SettingsFileTest, LoadGivesTheTextExactlyOrNoneOrAReadError) {
  EXPECT_EQ(loadAt(places(), kId).text, std::nullopt) << "no file anywhere";
  EXPECT_TRUE(loadAt(places(), kId).ok);

  // A byte order mark, CRLF line ends and multi-byte characters must all come back unchanged,
  // because valid UTF-8 is not converted. The letter e is written as \x65 since a plain e would be
  // read as one more hex digit of \x9F.
  const std::string text = "\xEF\xBB\xBFtopText.text=Gr\xC3\xBC\xC3\x9F\x65\r\nq=\xF0\x9F\x98\x80\r\n";
  file(userTarget().lexically_relative(root_), text);
  EXPECT_EQ(loadAt(places(), kId).text, text);

  file(userTarget().lexically_relative(root_), "");
  // An empty file gives an empty text, which differs from std::nullopt, the sign that no file
  // exists.
  EXPECT_EQ(loadAt(places(), kId).text, "");

  EXPECT_FALSE(loadAt(places(), kId).readAsWindows1252);
}

// What older Windows editors write: every byte is one character, none is lost.
TEST_F(SettingsFileTest, LoadReadsAFileThatIsNotUtf8AsWindows1252) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // One sequence that UTF-8 forbids sends the whole file through the conversion. 0xE9 is its own
  // code point, U+00E9, written C3 A9, while 0x80 goes through the table to U+20AC, written E2 82
  // AC. So ED A0 80 becomes three characters: C3 AD, C2 A0 and E2 82 AC.
  for (const Case& c : {
           Case{"topText.text=Caf\xE9\n", "topText.text=Caf\xC3\xA9\n"},
           Case{"a=\xFF\n", "a=\xC3\xBF\n"},
           Case{"a=\xC3\n", "a=\xC3\x83\n"},
           Case{"a=\xED\xA0\x80\n" /* a surrogate in UTF-8 */, "a=\xC3\xAD\xC2\xA0\xE2\x82\xAC\n"},
           Case{"a=\xC0\xAF" /* overlong */, "a=\xC3\x80\xC2\xAF"},
           // The table's own letters, and the five bytes it leaves undefined kept as controls.
           Case{"\x80\x8A\x9F\x81\x8D\x8F\x90\x9D",
                "\xE2\x82\xAC\xC5\xA0\xC5\xB8\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
       }) {
    SCOPED_TRACE(c.bytes);
    file(userTarget().lexically_relative(root_), c.bytes);
    const LoadOutcome outcome = loadAt(places(), kId);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_TRUE(outcome.readAsWindows1252);
  }
}

TEST_F(SettingsFileTest, AFolderAtTheTargetFailsBothCommands) {
  dir(userTarget().lexically_relative(root_));
  const LoadOutcome load = loadAt(places(), kId);
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(load.error, "Could not read " + userTarget().string() + ": Is a directory (os error 21)");
  // A folder is not a regular file, so the save attempts no backup and the error comes from
  // replaceFile.
  const SaveOutcome save = saveAt(places(), kId, "a=1\n");
  EXPECT_FALSE(save.ok);
  EXPECT_EQ(save.pathOrError, "Could not write " + userTarget().string() + ": Is a directory (os error 21)");
  // The one entry is the folder standing at the target itself.
  EXPECT_EQ(entriesIn(userTarget().parent_path()), 1u) << "no temporary file left behind";
}

// Neither a FIFO nor a device in the file's place may hold up the commands
// (reading a FIFO waits for a writer that never comes), nor be replaced.
TEST_F(SettingsFileTest, AnEntryThatIsNotARegularFileIsRefusedAtOnce) {
  fs::create_directories(userTarget().parent_path());
  for (const char* kind : {"fifo", "device"}) {
    SCOPED_TRACE(kind);
    // Removes the FIFO of the first round before the link is made. In the first round nothing is
    // there, which fs::remove reports by returning false, not by throwing.
    fs::remove(userTarget());
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(::mkfifo(userTarget().c_str(), 0600), 0);
    } else {
      fs::create_symlink("/dev/null", userTarget());
    }
    const auto before = std::chrono::steady_clock::now();
    const LoadOutcome load = loadAt(places(), kId);
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(load.error, "Could not read " + userTarget().string() + ": not a regular file");
    const SaveOutcome save = saveAt(places(), kId, "a=1\n");
    EXPECT_FALSE(save.ok);
    EXPECT_EQ(save.pathOrError, "Could not write " + userTarget().string() + ": not a regular file");
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_EQ(entriesIn(userTarget().parent_path()), 1u) << "nothing written beside it";
    // symlink_status does not follow links, so this sees the entry itself and would notice a
    // regular file put in its place.
    EXPECT_EQ(fs::symlink_status(userTarget()).type(),
              std::string(kind) == "fifo" ? fs::file_type::fifo : fs::file_type::symlink);
  }
}

TEST_F(SettingsFileTest, SaveWritesExactBytesAndKeepsPermissions) {
  const SaveOutcome first = saveAt(places(), kId, "a=1\n");
  ASSERT_TRUE(first.ok) << first.pathOrError;
  // On success the same field that otherwise carries the error holds the written path.
  EXPECT_EQ(first.pathOrError, userTarget().string());
  EXPECT_EQ(read(userTarget()), "a=1\n");

  ::chmod(userTarget().c_str(), 0640);
  // Neither the mixed line ends nor the missing final newline may be tidied up.
  const std::string text = "b=\xE2\x82\xAC\r\nc=2";
  ASSERT_TRUE(saveAt(places(), kId, text).ok);
  EXPECT_EQ(read(userTarget()), text);
  struct stat info {};
  ASSERT_EQ(::stat(userTarget().c_str(), &info), 0);
  // The mask drops the file type and leaves the permission bits, which must survive although the
  // contents were replaced.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(entriesIn(userTarget().parent_path()), 1u) << "no temporary file left behind";
}

// A file that could not be loaded is kept, byte for byte, before the first
// save replaces it; a readable one is replaced without a copy.
TEST_F(SettingsFileTest, SaveKeepsAFileThatCouldNotBeLoaded) {
  struct Case {
    const char* name;
    std::string bytes;
    mode_t mode;
  };
  const std::string latin1 = "printerIp=10.0.0.7\ntopText.text=M\xFCller\n";
  for (const Case& c : {Case{"one Latin-1 byte", latin1, 0640}, Case{"no permissions at all", latin1, 0},
                        Case{"not UTF-8, read-only", "a=\xC3\n", 0400}}) {
    SCOPED_TRACE(c.name);
    // Clears the whole folder, because a .bak left from the previous round would push this round's
    // backup to .bak2.
    fs::remove_all(userTarget().parent_path());
    file(userTarget().lexically_relative(root_), c.bytes);
    ::chmod(userTarget().c_str(), c.mode);
    // Bytes that are not UTF-8 load (as Windows-1252); a file that cannot be opened does not
    // (an administrator may open any).
    const bool openable = ::access(userTarget().c_str(), R_OK) == 0;
    const LoadOutcome load = loadAt(places(), kId);
    ASSERT_EQ(load.ok, openable) << load.error;
    // None of the three inputs is valid UTF-8, so a load that can open the file always sets the
    // flag, and one that cannot leaves it false.
    EXPECT_EQ(load.readAsWindows1252, openable);

    const SaveOutcome save = saveAt(places(), kId, "a=1\n");
    ASSERT_TRUE(save.ok) << save.pathOrError;
    const fs::path backup = userTarget().string() + ".bak";
    EXPECT_EQ(save.backup, backup.string());
    struct stat info {};
    ASSERT_EQ(::stat(backup.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode) << "the kept file keeps its permissions";
    ::chmod(backup.c_str(), 0600);
    // Possible only after the chmod above, as the kept file may have mode 0.
    EXPECT_EQ(read(backup), c.bytes);
    // The new file can be read again, by its owner at least, and loads.
    ASSERT_EQ(::stat(userTarget().c_str(), &info), 0);
    // After a backup, save asks replaceFile for owner access, which adds read and write for the
    // owner: 0640 stays 0640, while 0 and 0400 both become 0600.
    EXPECT_EQ(info.st_mode & 07777, c.mode | 0600);
    EXPECT_EQ(loadAt(places(), kId).text, "a=1\n");

    const SaveOutcome next = saveAt(places(), kId, "a=2\n");
    EXPECT_EQ(next.backup, std::nullopt) << "a readable file is replaced without a copy";
    // The settings file and its one backup.
    EXPECT_EQ(entriesIn(userTarget().parent_path()), 2u);
  }
}

TEST_F(SettingsFileTest, BackupsNeverReplaceEachOther) {
  file(userTarget().lexically_relative(root_), "first \xFF");
  ASSERT_EQ(saveAt(places(), kId, "a=1\n").backup, userTarget().string() + ".bak");
  file(userTarget().lexically_relative(root_), "second \xFF");
  // Numbering goes from .bak straight to .bak2; there is no .bak1.
  ASSERT_EQ(saveAt(places(), kId, "a=2\n").backup, userTarget().string() + ".bak2");
  EXPECT_EQ(read(userTarget().string() + ".bak"), "first \xFF");
  EXPECT_EQ(read(userTarget().string() + ".bak2"), "second \xFF");
}

TEST_F(SettingsFileTest, NothingIsWrittenWhenTheUnreadableFileCannotBeKept) {
  file(userTarget().lexically_relative(root_), "a=\xFF");
  // Mode 0500 on the folder still lets the file be found and read, but no entry can be added, so
  // the backup fails.
  const fs::path folder = userTarget().parent_path();
  ::chmod(folder.c_str(), 0500);
  // Mode bits do not hold root back. GTEST_SKIP leaves the test at once, so the folder's mode has
  // to be restored before it.
  if (::geteuid() == 0) {
    ::chmod(folder.c_str(), 0700);
    GTEST_SKIP() << "root may link and write in any folder";
  }
  const SaveOutcome save = saveAt(places(), kId, "a=1\n");
  ::chmod(folder.c_str(), 0700);
  EXPECT_FALSE(save.ok);
  EXPECT_EQ(save.pathOrError, "Could not write " + userTarget().string() +
                                  ": could not keep the unreadable file: Permission denied (os error 13)");
  // save returns as soon as the backup fails, before replaceFile is called, so the old bytes are
  // untouched.
  EXPECT_EQ(read(userTarget()), "a=\xFF");
}

TEST_F(SettingsFileTest, SaveWritesThroughALink) {
  const fs::path real = file("elsewhere/real.properties", "old");
  dir(userTarget().parent_path().lexically_relative(root_));
  fs::create_symlink(real, userTarget());
  ASSERT_TRUE(saveAt(places(), kId, "new").ok);
  // Replacing the link itself would leave a regular file here and the old text in the real one.
  EXPECT_TRUE(fs::is_symlink(userTarget()));
  EXPECT_EQ(read(real), "new");
}

// Counts what the settings file asks of the file layer.
class CountingFiles final : public system::Files {
 public:
  // The wrapped layer is held by reference and must outlive this object.
  explicit CountingFiles(system::Files& inner) : inner_(inner) {}
  // isRegularFile and writeStamp are passed on without counting: a save calls them each time to
  // notice a foreign write, so they would blur a check for zero.
  int asked = 0;  // places, entries, folders
  int reads = 0;
  // The comma operator counts first and then returns the inner layer's result.
  SettingsPlaces places() override { return ++asked, inner_.places(); }
  bool holdsEntry(const fs::path& path) override { return ++asked, inner_.holdsEntry(path); }
  bool isRegularFile(const fs::path& path) override { return inner_.isRegularFile(path); }
  std::optional<std::string> writeStamp(const fs::path& path) override { return inner_.writeStamp(path); }
  std::optional<std::string> createDirectories(const fs::path& path) override {
    return ++asked, inner_.createDirectories(path);
  }
  system::ReadOutcome readFile(const fs::path& path) override { return ++reads, inner_.readFile(path); }
  std::optional<std::string> replaceFile(const fs::path& path, std::string_view contents,
                                         bool ownerAccess) override {
    return inner_.replaceFile(path, contents, ownerAccess);
  }
  std::variant<fs::path, std::string> keepBackup(const fs::path& path) override {
    return inner_.keepBackup(path);
  }

 private:
  system::Files& inner_;
};

// The run's file is found once: a save neither looks for it again nor reads
// the old text, whose state the load has already told.
TEST_F(SettingsFileTest, OneRunsSavesNeitherLookForTheFileNorReadIt) {
  file(userTarget().lexically_relative(root_), "a=1\n");
  FilesAt system(places());
  CountingFiles files(system);
  SettingsFile settings(files, kId);
  EXPECT_EQ(std::get<fs::path>(settings.place()), userTarget());
  ASSERT_EQ(settings.load().text, "a=1\n");
  // Construction and load have already searched and read; from zero, the counters show the saves
  // alone.
  files.asked = files.reads = 0;
  // The second save depends on the stamp the first one took after writing. Without it, the run's
  // own write would look like another program's and cause a read.
  for (const char* text : {"a=2\n", "a=3\n"}) {
    const SaveOutcome save = settings.save(text);
    ASSERT_TRUE(save.ok) << save.pathOrError;
    EXPECT_EQ(save.backup, std::nullopt);
  }
  EXPECT_EQ(read(userTarget()), "a=3\n");
  EXPECT_EQ(files.asked, 0);
  EXPECT_EQ(files.reads, 0);
}

TEST_F(SettingsFileTest, OneRunKeepsTheFileItCouldNotLoadOnceAtItsFirstSave) {
  file(userTarget().lexically_relative(root_), "a=Caf\xE9\n");
  FilesAt system(places());
  CountingFiles files(system);
  SettingsFile settings(files, kId);
  ASSERT_TRUE(settings.load().readAsWindows1252);
  files.reads = 0;
  // The load already set Backup::needed, so the copy is made without reading the file again.
  EXPECT_EQ(settings.save("a=1\n").backup, userTarget().string() + ".bak");
  EXPECT_EQ(settings.save("a=2\n").backup, std::nullopt) << "the file now holds what the run wrote";
  EXPECT_EQ(files.reads, 0);
  EXPECT_EQ(read(userTarget().string() + ".bak"), "a=Caf\xE9\n");
  EXPECT_EQ(read(userTarget()), "a=2\n");

  // A save before any load finds out for itself, once.
  file(userTarget().lexically_relative(root_), "b=\xFF");
  // A new object starts from Backup::unknown, whatever the previous one learnt.
  SettingsFile next(files, kId);
  EXPECT_EQ(next.save("b=1\n").backup, userTarget().string() + ".bak2");
  EXPECT_EQ(next.save("b=2\n").backup, std::nullopt);
  // The single read belongs to the new object's first save; its second relies on the stamp and
  // state left by that one.
  EXPECT_EQ(files.reads, 1);
}

// A file another program wrote while the run went on (after its load, or
// after its last save) is looked at again before it is replaced.
TEST_F(SettingsFileTest, AFileWrittenByAnotherProgramSinceIsCheckedAgain) {
  file(userTarget().lexically_relative(root_), "a=1\n");
  FilesAt system(places());
  CountingFiles files(system);
  SettingsFile settings(files, kId);
  ASSERT_EQ(settings.load().text, "a=1\n");
  // This changes the write stamp the load took, so the next save drops its verdict of
  // Backup::notNeeded, reads the file and finds bytes that are not UTF-8.
  file(userTarget().lexically_relative(root_), "a=Caf\xE9 and more\n");
  EXPECT_EQ(settings.save("a=2\n").backup, userTarget().string() + ".bak");
  // The same again, this time measured against the stamp of the last save instead of the load.
  file(userTarget().lexically_relative(root_), "b=\xFF\xFF\n");
  EXPECT_EQ(settings.save("a=3\n").backup, userTarget().string() + ".bak2");
  files.reads = 0;
  EXPECT_EQ(settings.save("a=4\n").backup, std::nullopt) << "the file holds what the run wrote";
  EXPECT_EQ(files.reads, 0);
  EXPECT_EQ(read(userTarget().string() + ".bak"), "a=Caf\xE9 and more\n");
  EXPECT_EQ(read(userTarget().string() + ".bak2"), "b=\xFF\xFF\n");
}

// A place that could not be found at the start is looked for again by each
// command, which gives the failure's text until it is found.
TEST_F(SettingsFileTest, APlaceNotFoundAtTheStartIsLookedForAgain) {
  SettingsPlaces blocked = places();
  file("plain", "not a folder");
  blocked.userConfigDir = root_ / "plain" / ".config";
  FilesAt files(blocked);
  SettingsFile settings(files, kId);
  // Copied, because place() returns a reference to the variant that a later locate() overwrites.
  const std::string error = std::get<std::string>(settings.place());
  EXPECT_EQ(settings.save("a=1\n").pathOrError, error);
  // With the blocking file gone, folders can be created under that name. The next save resolves
  // the place anew and succeeds on the same object.
  fs::remove(root_ / "plain");
  const SaveOutcome save = settings.save("a=1\n");
  ASSERT_TRUE(save.ok) << save.pathOrError;
  EXPECT_EQ(read(root_ / "plain/.config" / kId / "config.properties"), "a=1\n");
  EXPECT_EQ(settings.load().text, "a=1\n");
}

}  // namespace
}  // namespace lindra
