/*
 * Pairs chosen places with the real file operations: places() returns what the constructor was
 * given, and the other calls go unchanged to the object from systemFiles(). Paths are not checked
 * against those places or rebased onto them, so a test must itself pass paths inside its temporary
 * folder.
 */
#pragma once
// This system's files seen from fixed places, for tests that build their own
// settings trees in temporary folders.
#include <utility>

#include "system/files.h"

namespace lindra::fakes {

class FilesAt final : public system::Files {
 public:
  explicit FilesAt(system::SettingsPlaces places) : places_(std::move(places)) {}
  system::SettingsPlaces places() override { return places_; }
  bool holdsEntry(const std::filesystem::path& path) override { return system_.holdsEntry(path); }
  bool isRegularFile(const std::filesystem::path& path) override { return system_.isRegularFile(path); }
  std::optional<std::string> writeStamp(const std::filesystem::path& path) override {
    return system_.writeStamp(path);
  }
  std::optional<std::string> createDirectories(const std::filesystem::path& path) override {
    return system_.createDirectories(path);
  }
  system::ReadOutcome readFile(const std::filesystem::path& path) override { return system_.readFile(path); }
  std::optional<std::string> replaceFile(const std::filesystem::path& path, std::string_view contents,
                                         bool ownerAccess) override {
    return system_.replaceFile(path, contents, ownerAccess);
  }
  std::variant<std::filesystem::path, std::string> keepBackup(const std::filesystem::path& path) override {
    return system_.keepBackup(path);
  }

 private:
  system::SettingsPlaces places_;
  // Held by reference: nothing is owned here, the object must outlive this one, and instances have
  // only their places to themselves.
  system::Files& system_ = system::systemFiles();
};

}  // namespace lindra::fakes
