#pragma once
// One running copy per settings file, with plain POSIX files beside it:
//   ".{name}.lock"  held with flock() for as long as a copy runs (the system
//                   lets it go when that process ends, however it ends);
//   ".{name}.wake"  a FIFO that the running copy reads; a later copy writes one
//                   line into it to ask for the window to be shown, then ends.
// Keyed on the settings file, so copies started with other data directories
// (other HOME or XDG directories) run side by side.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lindra::platform::posix {

struct InstanceFiles {
  std::filesystem::path lock;
  std::filesystem::path wake;
};
InstanceFiles instanceFilesFor(const std::filesystem::path& settingsFile);

// Held by the running copy; letting it go removes the FIFO and the lock.
class InstanceLock {
 public:
  InstanceLock(InstanceFiles files, int lockFd, int wakeFd);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Readable when a later copy has asked for the window.
  int wakeFd() const { return wakeFd_; }
  // The requests waiting in the FIFO, one text each (what the later copy
  // sent: its start-up notification id, or empty). Never blocks.
  std::vector<std::string> readRequests();

 private:
  InstanceFiles files_;
  int lockFd_;
  int wakeFd_;
  std::string partial_;
};

struct InstanceClaimResult {
  std::unique_ptr<InstanceLock> lock;  // set: this process is the running copy
  bool heldElsewhere = false;          // another process is; it was sent `request`
  std::string problem;                 // why the request or the claim failed, if it did
};

// Claims the settings file for this process, or, when another process holds
// it, sends that process `request` (one line; a newline in it ends it), waiting
// up to `waitForReader` for a copy that is still starting to open its FIFO.
InstanceClaimResult claimInstance(const std::filesystem::path& settingsFile, std::string_view request,
                                  std::chrono::milliseconds waitForReader);

}  // namespace lindra::platform::posix
