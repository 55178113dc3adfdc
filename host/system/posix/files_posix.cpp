// The file layer on Linux and other POSIX systems.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "system/backup_name.h"
#include "system/files.h"
#include "system/posix/os_error.h"

namespace lindra::system {

namespace fs = std::filesystem;

namespace {

// The mode new files get: 0666 less the process's umask, read without
// changing it (umask(2) cannot be read without setting it).
mode_t newFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      // The value is octal and follows the six characters of "Umask:"; strtoul skips the blank
      // between. A umask of 0022 gives 0666 & ~0022 = 0644.
      return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  // Reached when /proc is not mounted or has no such line; equals the result for a umask of 022.
  return 0644;
}

constexpr const char* kNotRegularFile = "not a regular file";

// Writes every byte, repeating interrupted and partial writes.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, yet callers read errno after a false result, so one
      // is supplied.
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A link at the path is written through, as an in-place write would.
fs::path throughLink(const fs::path& path) {
  std::error_code error;
  // Renaming onto a link would replace the link and leave the file behind it unchanged, so callers
  // work on the resolved path.
  if (fs::is_symlink(path, error)) {
    fs::path resolved = fs::canonical(path, error);
    if (!error) return resolved;
  }
  return path;
}

class PosixFiles final : public Files {
 public:
  // Each place is looked up on its own, and one that cannot be found does not stop the rest.
  SettingsPlaces places() override {
    SettingsPlaces places;
    std::error_code error;
    fs::path cwd = fs::current_path(error);
    if (error) {
      places.workingDirError = osError(error.value());
    } else {
      places.workingDir = std::move(cwd);
    }
    // Reusing `error` is fine here: the call clears it on success, so a failed working directory
    // lookup does not hide the executable.
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error) places.executable = std::move(exe);

    // XDG: an empty or relative XDG_CONFIG_HOME is ignored.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') {
      places.userConfigDir = fs::path(configHome);
      return places;
    }
    const char* home = std::getenv("HOME");
    // The password database is asked only when HOME is unset or empty. A relative HOME is not
    // replaced by it and leaves userConfigDir unset.
    if (home == nullptr || home[0] == '\0') {
      const passwd* user = ::getpwuid(::getuid());
      home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home != nullptr && home[0] == '/') places.userConfigDir = fs::path(home) / ".config";
    return places;
  }

  // stat follows links, so a link whose target is gone counts as no entry, as does a path that
  // cannot be examined.
  bool holdsEntry(const fs::path& path) override {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
  }

  bool isRegularFile(const fs::path& path) override {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }

  // Meant to be compared for equality. replaceFile() gives the path a new inode, an edit in place
  // moves the size or the times, and the change time also shows an edit whose modification time
  // was set back.
  std::optional<std::string> writeStamp(const fs::path& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + ':' +
           std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.' +
           std::to_string(info.st_mtim.tv_nsec) + ':' + std::to_string(info.st_ctim.tv_sec) + '.' +
           std::to_string(info.st_ctim.tv_nsec);
  }

  std::optional<std::string> createDirectories(const fs::path& path) override {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) return osError(error.value());
    return std::nullopt;
  }

  ReadOutcome readFile(const fs::path& path) override {
    // Opened without waiting: a FIFO or a device in the file's place must be
    // refused at once, not wait for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {std::nullopt, osError(errno)};
    struct stat info {};
    // The open descriptor is checked, not the path, so the file examined is the one read.
    // Directories pass on purpose: read() then fails with EISDIR, which says more than the general
    // text.
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
      ::close(fd);
      return {std::nullopt, kNotRegularFile};
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        // Saved first, because close() may overwrite errno.
        const int code = errno;
        ::close(fd);
        return {std::nullopt, osError(code)};
      }
      if (got == 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // An empty file gives an empty string, distinct from the std::nullopt of a failure.
    return {std::move(text), {}};
  }

  // A temporary file beside the target, flushed, then renamed over it.
  std::optional<std::string> replaceFile(const fs::path& path, std::string_view contents,
                                         bool ownerAccess) override {
    const fs::path target = throughLink(path);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return osError(EISDIR);
    // A FIFO, a socket or a device is never replaced by a file.
    if (exists && !S_ISREG(existing.st_mode)) return std::string(kNotRegularFile);
    // An existing file keeps its permission bits. With ownerAccess, a read-only 0444 becomes 0644.
    mode_t mode = exists ? (existing.st_mode & 07777) : newFileMode();
    if (ownerAccess) mode |= S_IRUSR | S_IWUSR;

    fs::path directory = target.parent_path();
    // A bare file name has an empty parent. The temporary must share the target's directory, since
    // rename cannot cross file systems.
    if (directory.empty()) directory = ".";
    std::string hiddenName(".");
    hiddenName += target.filename().string();
    hiddenName += ".XXXXXX";
    std::string temporary = (directory / hiddenName).string();
    // Fills in the six X characters in place, so `temporary` then holds the real name that the
    // rename and the cleanup use.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return osError(errno);

    // Takes the error code by value, so it is read before close and unlink can change errno.
    // `open` is false once close() has been called, even if it failed, so the descriptor is not
    // closed twice.
    const auto fail = [&](int code, bool open) {
      if (open) ::close(fd);
      ::unlink(temporary.c_str());
      return osError(code);
    };
    // mkostemp creates the file with mode 0600, so the wanted mode is set explicitly; fchmod
    // ignores the umask, which newFileMode() has already taken off.
    if (::fchmod(fd, mode) != 0) return fail(errno, true);
    if (!writeAll(fd, contents)) return fail(errno, true);
    // The data must reach the disk before the rename does, or a crash could leave the new name on
    // an empty or partial file.
    if (::fsync(fd) != 0) return fail(errno, true);
    if (::close(fd) != 0) return fail(errno, false);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno, false);

    // Make the rename itself durable; the new text is in place either way.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
      ::fsync(dirFd);
      ::close(dirFd);
    }
    return std::nullopt;
  }

  std::variant<fs::path, std::string> keepBackup(const fs::path& path) override {
    const fs::path target = throughLink(path);
    struct stat original {};
    const bool known = ::stat(target.c_str(), &original) == 0;
    // Reads errno, so it must run directly after the system call whose result it is given.
    const auto outcome = [](int result) {
      if (result == 0) return KeepTry{KeepTry::Outcome::kept, {}};
      if (errno == EEXIST) return KeepTry{KeepTry::Outcome::nameTaken, {}};
      return KeepTry{KeepTry::Outcome::failed, osError(errno)};
    };
    KeepSteps steps;
    // Kept already (by a save that then failed): not kept twice.
    steps.keptAlready = [&](const fs::path& backup) {
      struct stat existing {};
      // The same device and inode mean that the backup is a hard link to this very file. Once
      // replaceFile() has renamed a new file over the path, the inodes differ and a new backup is
      // due.
      return known && ::stat(backup.c_str(), &existing) == 0 && existing.st_dev == original.st_dev &&
             existing.st_ino == original.st_ino;
    };
    // A hard link leaves the original at its path throughout, and link() fails with EEXIST instead
    // of overwriting an earlier backup.
    steps.link = [&](const fs::path& backup) { return outcome(::link(target.c_str(), backup.c_str())); };
    steps.move = [&](const fs::path& backup) {
      // Plain rename would silently replace an existing backup; RENAME_NOREPLACE makes it fail
      // with EEXIST. Unlike the link, this leaves nothing at the original path.
      return outcome(::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE));
    };
    steps.allNamesTaken = osError(EEXIST);
    return keepUnderBackupName(target, steps);
  }
};

}  // namespace

Files& systemFiles() {
  static PosixFiles files;
  return files;
}

}  // namespace lindra::system
