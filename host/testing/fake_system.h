#pragma once
// In-memory stand-ins for the system's files and sockets, passed through the
// same seams as the real ones by fuzz targets and tests: every command body
// runs in full without touching a disk or opening a socket.
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "system/backup_name.h"
#include "system/files.h"
#include "system/network.h"

namespace lindra::fakes {

// A file tree in memory, outside any development tree.
class FakeFiles final : public system::Files {
 public:
  FakeFiles() {
    places_.workingDir = "/work";
    places_.executable = "/opt/lindra/lindra";
    places_.userConfigDir = "/home/user/.config";
  }

  system::SettingsPlaces places() override { return places_; }
  bool holdsEntry(const std::filesystem::path& path) override {
    return files_.count(path.lexically_normal()) != 0 || directories_.count(path.lexically_normal()) != 0;
  }
  bool isRegularFile(const std::filesystem::path& path) override {
    return files_.count(path.lexically_normal()) != 0;
  }
  // The content itself: it changes exactly when the content does.
  std::optional<std::string> writeStamp(const std::filesystem::path& path) override {
    auto found = files_.find(path.lexically_normal());
    if (found == files_.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::string> createDirectories(const std::filesystem::path& path) override {
    for (std::filesystem::path p = path.lexically_normal(); p.has_relative_path(); p = p.parent_path()) {
      if (files_.count(p) != 0) return std::string("Not a directory (os error 20)");
      directories_.insert(p);
    }
    return std::nullopt;
  }
  system::ReadOutcome readFile(const std::filesystem::path& path) override {
    auto found = files_.find(path.lexically_normal());
    if (found != files_.end()) return {found->second, {}};
    if (directories_.count(path.lexically_normal()) != 0)
      return {std::nullopt, "Is a directory (os error 21)"};
    return {std::nullopt, "No such file or directory (os error 2)"};
  }
  std::optional<std::string> replaceFile(const std::filesystem::path& path, std::string_view contents,
                                         bool) override {
    if (directories_.count(path.lexically_normal()) != 0) return std::string("Is a directory (os error 21)");
    files_[path.lexically_normal()] = std::string(contents);
    return std::nullopt;
  }
  // Every file can be linked here: a link is a copy that stays beside it.
  std::variant<std::filesystem::path, std::string> keepBackup(const std::filesystem::path& path) override {
    system::KeepSteps steps;
    steps.link = [this, &path](const std::filesystem::path& backup) {
      if (holdsEntry(backup)) return system::KeepTry{system::KeepTry::Outcome::nameTaken, {}};
      files_[backup] = files_[path.lexically_normal()];
      return system::KeepTry{system::KeepTry::Outcome::kept, {}};
    };
    steps.move = steps.link;
    steps.allNamesTaken = "File exists (os error 17)";
    return system::keepUnderBackupName(path.lexically_normal(), steps);
  }

  system::SettingsPlaces places_;
  std::map<std::filesystem::path, std::string> files_;
  std::set<std::filesystem::path> directories_;
};

// A printer that takes every byte; "refuse" as the host is refused.
class FakeNetwork final : public system::Network {
 public:
  class Sink final : public system::Connection {
   public:
    explicit Sink(FakeNetwork& owner) : owner_(owner) {}
    std::variant<std::size_t, system::StreamFailure> sendSome(std::span<const std::uint8_t> bytes,
                                                              std::chrono::milliseconds) override {
      // Reads every byte, so sanitizers see a stream that is not wholly valid.
      for (const std::uint8_t byte : bytes) owner_.checksum += byte;
      owner_.received += bytes.size();
      return bytes.size();
    }
    // Takes every byte at once and closes its side when the stream ends.
    std::optional<std::uint64_t> unacknowledged() override { return 0; }
    std::optional<system::StreamFailure> endSending() override { return std::nullopt; }
    std::variant<system::PeerEvent, system::StreamFailure> waitForPeer(std::chrono::milliseconds) override {
      return system::PeerEvent::EndOfStream;
    }

   private:
    FakeNetwork& owner_;
  };

  std::variant<std::unique_ptr<system::Connection>, system::LinkFailure> connect(
      std::string_view host, std::uint16_t, const system::LinkLimits&) override {
    ++connections;
    if (host == "refuse") {
      return system::LinkFailure{system::LinkFailure::Stage::Connect, "Connection refused (os error 111)"};
    }
    return std::make_unique<Sink>(*this);
  }

  // A printer that never answers SNMP.
  std::variant<std::vector<std::uint8_t>, system::NoAnswer, system::DatagramFailure> exchangeDatagram(
      std::string_view, std::uint16_t, std::span<const std::uint8_t> request, std::chrono::milliseconds,
      const system::AnswerCheck&) override {
    ++datagrams;
    received += request.size();
    return system::NoAnswer{};
  }

  std::size_t datagrams = 0;

  std::size_t connections = 0;
  std::uint64_t received = 0;
  std::uint64_t checksum = 0;
};

}  // namespace lindra::fakes
