#include "settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "os_error.h"

namespace lindra {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "config.properties";

std::string describe(const std::error_code& error) { return osError(error.value()); }

// "Holds an entry": its metadata can be read, following links.
bool holdsEntry(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool isRegularFile(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string displayPath(const fs::path& path) { return path.string(); }

// The mode new files get: 0666 less the process's umask, read without
// changing it (umask(2) cannot be read without setting it).
mode_t newFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  return 0644;
}

// Writes every byte, repeating interrupted and partial writes.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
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
  if (fs::is_symlink(path, error)) {
    fs::path resolved = fs::canonical(path, error);
    if (!error) return resolved;
  }
  return path;
}

// Copies the file beside the executable to the target in one step.
std::optional<std::string> migrate(const fs::path& source, const fs::path& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return osError(errno);
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return osError(EIO);
  return replaceFileContents(target, contents);
}

}  // namespace

std::optional<fs::path> findProjectRoot(const fs::path& start) {
  fs::path current = start;
  for (;;) {
    if (holdsEntry(current / "package.json") && holdsEntry(current / "host")) return current;
    fs::path parent = current.parent_path();
    if (parent.empty() || parent == current) return std::nullopt;
    current = std::move(parent);
  }
}

SettingsPlaces currentSettingsPlaces() {
  SettingsPlaces places;
  std::error_code error;
  fs::path cwd = fs::current_path(error);
  if (error) {
    places.workingDirError = describe(error);
  } else {
    places.workingDir = std::move(cwd);
  }
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) places.executable = std::move(exe);

  // XDG: an empty or relative XDG_CONFIG_HOME is ignored.
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome != nullptr && configHome[0] == '/') {
    places.userConfigDir = fs::path(configHome);
    return places;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home != nullptr && home[0] == '/') places.userConfigDir = fs::path(home) / ".config";
  return places;
}

std::variant<fs::path, std::string> resolveSettingsPath(const SettingsPlaces& places,
                                                        const std::string& identifier) {
  if (!places.workingDir) return "Could not locate config.properties: " + places.workingDirError;
  if (auto root = findProjectRoot(*places.workingDir)) return *root / kFileName;

  if (places.executable && places.executable->has_parent_path()) {
    if (auto root = findProjectRoot(places.executable->parent_path())) return *root / kFileName;
  }

  if (!places.userConfigDir) return std::string("Could not locate user settings directory: unknown path");
  const fs::path directory = *places.userConfigDir / identifier;
  std::error_code error;
  fs::create_directories(directory, error);
  if (error) return "Could not create " + displayPath(directory) + ": " + describe(error);

  const fs::path target = directory / kFileName;
  if (holdsEntry(target)) return target;

  if (places.executable && places.executable->has_parent_path()) {
    const fs::path beside = places.executable->parent_path() / kFileName;
    // fs::path compares component by component, so "a//b" equals "a/b".
    if (isRegularFile(beside) && beside.lexically_normal() != target.lexically_normal()) {
      if (auto failure = migrate(beside, target)) return "Could not migrate settings: " + *failure;
    }
  }
  return target;
}

namespace {

// The whole file as UTF-8 text, or the system's description of why it cannot
// be given back.
std::variant<std::string, std::string> readSettingsText(const fs::path& path) {
  using Result = std::variant<std::string, std::string>;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result(std::in_place_index<1>, osError(errno));
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int code = errno;
      ::close(fd);
      return Result(std::in_place_index<1>, osError(code));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (!simdjson::validate_utf8(text.data(), text.size())) {
    return Result(std::in_place_index<1>, "stream did not contain valid UTF-8");
  }
  return Result(std::in_place_index<0>, std::move(text));
}

}  // namespace

LoadOutcome loadConfig(const SettingsPlaces& places, const std::string& identifier) {
  auto resolved = resolveSettingsPath(places, identifier);
  if (auto* error = std::get_if<std::string>(&resolved)) return {false, std::nullopt, *error};
  const fs::path& path = std::get<fs::path>(resolved);
  if (!holdsEntry(path)) return {true, std::nullopt, {}};
  auto text = readSettingsText(path);
  if (text.index() == 1) {
    return {false, std::nullopt, "Could not read " + displayPath(path) + ": " + std::get<1>(text)};
  }
  return {true, std::move(std::get<0>(text)), {}};
}

SaveOutcome saveConfig(const SettingsPlaces& places, const std::string& identifier,
                       const std::string& contents) {
  auto resolved = resolveSettingsPath(places, identifier);
  if (auto* error = std::get_if<std::string>(&resolved)) return {false, *error, std::nullopt};
  const fs::path& path = std::get<fs::path>(resolved);
  const auto failure = [&](const std::string& error) {
    return SaveOutcome{false, "Could not write " + displayPath(path) + ": " + error, std::nullopt};
  };

  // A file that could not be loaded (one bad byte, no permission to read it)
  // still holds the user's settings: it is kept before the new text replaces it.
  std::optional<std::string> backup;
  const bool unreadable = isRegularFile(path) && readSettingsText(path).index() == 1;
  if (unreadable) {
    auto kept = keepBackup(path);
    if (auto* error = std::get_if<std::string>(&kept))
      return failure("could not keep the unreadable file: " + *error);
    backup = displayPath(std::get<fs::path>(kept));
  }
  // The new file must be readable again, whatever the kept one's permissions.
  if (auto error = replaceFileContents(path, contents, unreadable)) return failure(*error);
  return {true, displayPath(path), std::move(backup)};
}

LoadOutcome loadConfig(const std::string& identifier) {
  return loadConfig(currentSettingsPlaces(), identifier);
}

SaveOutcome saveConfig(const std::string& identifier, const std::string& contents) {
  return saveConfig(currentSettingsPlaces(), identifier, contents);
}

std::variant<fs::path, std::string> resolveSettingsPath(const std::string& identifier) {
  return resolveSettingsPath(currentSettingsPlaces(), identifier);
}

std::optional<std::string> replaceFileContents(const fs::path& path, std::string_view contents,
                                               bool ownerAccess) {
  const fs::path target = throughLink(path);

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return osError(EISDIR);
  mode_t mode = exists ? (existing.st_mode & 07777) : newFileMode();
  if (ownerAccess) mode |= S_IRUSR | S_IWUSR;

  fs::path directory = target.parent_path();
  if (directory.empty()) directory = ".";
  std::string hiddenName(".");
  hiddenName += target.filename().string();
  hiddenName += ".XXXXXX";
  std::string temporary = (directory / hiddenName).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return osError(errno);

  const auto fail = [&](int code, bool open) {
    if (open) ::close(fd);
    ::unlink(temporary.c_str());
    return osError(code);
  };
  if (::fchmod(fd, mode) != 0) return fail(errno, true);
  if (!writeAll(fd, contents)) return fail(errno, true);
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

std::variant<fs::path, std::string> keepBackup(const fs::path& path) {
  const fs::path target = throughLink(path);
  struct stat original {};
  const bool known = ::stat(target.c_str(), &original) == 0;
  for (int n = 1; n <= 1000; ++n) {
    fs::path backup = target;
    backup += n == 1 ? std::string(".bak") : ".bak" + std::to_string(n);
    // Kept already (by a save that then failed): not kept twice.
    struct stat existing {};
    if (known && ::stat(backup.c_str(), &existing) == 0 && existing.st_dev == original.st_dev &&
        existing.st_ino == original.st_ino) {
      return backup;
    }
    // A second link keeps the file in place until the new text replaces it;
    // where links are not allowed, the file itself moves (never over another).
    if (::link(target.c_str(), backup.c_str()) == 0) return backup;
    if (errno == EEXIST) continue;
    if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0) return backup;
    if (errno != EEXIST) return osError(errno);
  }
  return osError(EEXIST);
}

}  // namespace lindra
