#include "settings/settings_file.h"

#include <simdjson.h>

#include <utility>

#include "settings/text_encoding.h"

namespace lindra {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "config.properties";

// Copies the file beside the executable to the target in one step.
std::optional<std::string> migrate(system::Files& files, const fs::path& source, const fs::path& target) {
  system::ReadOutcome read = files.readFile(source);
  if (!read.bytes) return read.error;
  return files.replaceFile(target, *read.bytes, false);
}

}  // namespace

std::optional<fs::path> findProjectRoot(system::Files& files, const fs::path& start) {
  fs::path current = start;
  for (;;) {
    if (files.holdsEntry(current / "package.json") && files.holdsEntry(current / "host")) return current;
    fs::path parent = current.parent_path();
    if (parent.empty() || parent == current) return std::nullopt;
    current = std::move(parent);
  }
}

std::variant<fs::path, std::string> resolveSettingsPath(system::Files& files, const std::string& identifier) {
  const SettingsPlaces places = files.places();
  if (!places.workingDir) return "Could not locate config.properties: " + places.workingDirError;
  if (auto root = findProjectRoot(files, *places.workingDir)) return *root / kFileName;

  if (places.executable && places.executable->has_parent_path()) {
    if (auto root = findProjectRoot(files, places.executable->parent_path())) return *root / kFileName;
  }

  if (!places.userConfigDir) return std::string("Could not locate user settings directory: unknown path");
  const fs::path directory = *places.userConfigDir / system::pathFromUtf8(identifier);
  if (auto error = files.createDirectories(directory)) {
    return "Could not create " + system::displayPath(directory) + ": " + *error;
  }

  const fs::path target = directory / kFileName;
  if (files.holdsEntry(target)) return target;

  if (places.executable && places.executable->has_parent_path()) {
    const fs::path beside = places.executable->parent_path() / kFileName;
    // fs::path compares component by component, so "a//b" equals "a/b".
    if (files.isRegularFile(beside) && beside.lexically_normal() != target.lexically_normal()) {
      if (auto failure = migrate(files, beside, target)) return "Could not migrate settings: " + *failure;
    }
  }
  return target;
}

namespace {

// The whole file as UTF-8 text, or the system's description of why it is not
// that (a file that is not UTF-8 is not written over without a copy).
system::ReadOutcome readSettingsText(system::Files& files, const fs::path& path) {
  system::ReadOutcome read = files.readFile(path);
  if (!read.bytes) return read;
  const std::string& bytes = *read.bytes;
  if (!simdjson::validate_utf8(bytes.data(), bytes.size()))
    return {std::nullopt, "stream did not contain valid UTF-8"};
  return read;
}

}  // namespace

SettingsFile::SettingsFile(system::Files& files, std::string identifier)
    : files_(&files), identifier_(std::move(identifier)), place_(resolveSettingsPath(files, identifier_)) {}

const fs::path* SettingsFile::locate() {
  if (std::holds_alternative<std::string>(place_)) place_ = resolveSettingsPath(*files_, identifier_);
  return std::get_if<fs::path>(&place_);
}

LoadOutcome SettingsFile::load() {
  const fs::path* found = locate();
  if (found == nullptr) return {false, std::nullopt, std::get<std::string>(place_)};
  const fs::path& path = *found;
  // Taken before reading: a change after it shows at the next save.
  stamp_ = files_->writeStamp(path);
  if (!files_->holdsEntry(path)) {
    backup_ = Backup::notNeeded;
    return {true, std::nullopt, {}};
  }
  system::ReadOutcome read = files_->readFile(path);
  if (!read.bytes) {
    // Kept as it is until the first save, which copies it beside it first.
    backup_ = Backup::needed;
    return {false, std::nullopt, "Could not read " + system::displayPath(path) + ": " + read.error};
  }
  const std::string& bytes = *read.bytes;
  if (!simdjson::validate_utf8(bytes.data(), bytes.size())) {
    backup_ = Backup::needed;
    return {true, windows1252ToUtf8(bytes), {}, true};
  }
  backup_ = Backup::notNeeded;
  return {true, std::move(read.bytes), {}};
}

SaveOutcome SettingsFile::save(const std::string& contents) {
  const fs::path* found = locate();
  if (found == nullptr) return {false, std::get<std::string>(place_), std::nullopt};
  const fs::path& path = *found;
  const auto failure = [&](const std::string& error) {
    return SaveOutcome{false, "Could not write " + system::displayPath(path) + ": " + error, std::nullopt};
  };

  // A file that could not be loaded (one bad byte, no permission to read it)
  // still holds the user's settings: it is kept before the new text replaces it.
  // Another program may have written the file since: then what the load
  // learnt no longer holds, and the file is read once to find out.
  if (backup_ != Backup::unknown && files_->writeStamp(path) != stamp_) backup_ = Backup::unknown;
  if (backup_ == Backup::unknown) {
    stamp_ = files_->writeStamp(path);
    const bool unreadable = files_->isRegularFile(path) && !readSettingsText(*files_, path).bytes;
    backup_ = unreadable ? Backup::needed : Backup::notNeeded;
  }
  std::optional<std::string> backup;
  const bool keep = backup_ == Backup::needed && files_->isRegularFile(path);
  if (keep) {
    auto kept = files_->keepBackup(path);
    if (auto* error = std::get_if<std::string>(&kept))
      return failure("could not keep the unreadable file: " + *error);
    backup = system::displayPath(std::get<fs::path>(kept));
  }
  if (backup_ == Backup::needed) backup_ = Backup::notNeeded;  // kept, or gone meanwhile
  // The new file must be readable again, whatever the kept one's permissions.
  if (auto error = files_->replaceFile(path, contents, keep)) return failure(*error);
  stamp_ = files_->writeStamp(path);
  return {true, system::displayPath(path), std::move(backup)};
}

}  // namespace lindra
