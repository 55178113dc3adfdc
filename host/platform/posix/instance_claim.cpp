#include "platform/posix/instance_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace lindra::platform::posix {
namespace {

// A request longer than this is cut: it only ever carries a start-up id.
constexpr std::size_t kLongestRequest = 512;

std::string describe(const std::string& what, const std::filesystem::path& path, int code) {
  return what + " " + path.string() + ": " + std::strerror(code);
}

// Writes one line to the running copy's FIFO. Fails with ENXIO while no copy
// reads it and ENOENT before it exists.
int sendRequest(const std::filesystem::path& wake, std::string_view request) {
  const int fd = ::open(wake.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
    ::close(fd);
    return EINVAL;  // something else sits at that name: write nothing into it
  }
  std::string line(request.substr(0, std::min(request.find('\n'), kLongestRequest)));
  line += '\n';
  // Shorter than PIPE_BUF: written whole or not at all.
  const ssize_t written = ::write(fd, line.data(), line.size());
  const int code = written == static_cast<ssize_t>(line.size()) ? 0 : (written < 0 ? errno : EIO);
  ::close(fd);
  return code;
}

}  // namespace

InstanceFiles instanceFilesFor(const std::filesystem::path& settingsFile) {
  const std::filesystem::path directory = settingsFile.parent_path();
  const std::string name = settingsFile.filename().string();
  return {directory / ("." + name + ".lock"), directory / ("." + name + ".wake")};
}

InstanceLock::InstanceLock(InstanceFiles files, int lockFd, int wakeFd)
    : files_(std::move(files)), lockFd_(lockFd), wakeFd_(wakeFd) {}

InstanceLock::~InstanceLock() {
  // The FIFO goes while the lock is still held, so it never removes a later
  // copy's FIFO. The lock file stays: removing it would let two copies lock
  // two different files of the same name.
  if (wakeFd_ >= 0) {
    ::unlink(files_.wake.c_str());
    ::close(wakeFd_);
  }
  ::close(lockFd_);
}

std::vector<std::string> InstanceLock::readRequests() {
  std::vector<std::string> requests;
  if (wakeFd_ < 0) return requests;
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(wakeFd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    partial_.append(buffer, static_cast<std::size_t>(got));
  }
  std::size_t start = 0;
  for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
    requests.push_back(partial_.substr(start, std::min(end - start, kLongestRequest)));
  }
  partial_.erase(0, start);
  if (partial_.size() > kLongestRequest) partial_.clear();  // no line ever gets this long
  return requests;
}

InstanceClaimResult claimInstance(const std::filesystem::path& settingsFile, std::string_view request,
                                  std::chrono::milliseconds waitForReader) {
  const InstanceFiles files = instanceFilesFor(settingsFile);
  InstanceClaimResult result;
  const int lockFd = ::open(files.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) {
    result.problem = describe("could not open", files.lock, errno);
    return result;
  }
  int locked;
  do {
    locked = ::flock(lockFd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int code = errno;
    ::close(lockFd);
    if (code != EWOULDBLOCK) {
      result.problem = describe("could not lock", files.lock, code);
      return result;
    }
    result.heldElsewhere = true;
    // The running copy may be between taking the lock and opening its FIFO.
    const auto deadline = std::chrono::steady_clock::now() + waitForReader;
    int sent;
    while ((sent = sendRequest(files.wake, request)) == ENXIO || sent == ENOENT) {
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (sent != 0) result.problem = describe("could not reach the running copy through", files.wake, sent);
    return result;
  }

  // A FIFO left by a copy that ended without removing it is made anew.
  ::unlink(files.wake.c_str());
  int wakeFd = -1;
  if (::mkfifo(files.wake.c_str(), 0600) != 0) {
    result.problem = describe("could not create", files.wake, errno);
  } else {
    // Opened for writing too, so the FIFO never reports an end when a writer
    // goes, and opening it never waits for one.
    wakeFd = ::open(files.wake.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (wakeFd < 0) {
      result.problem = describe("could not open", files.wake, errno);
      ::unlink(files.wake.c_str());
    }
  }
  result.lock = std::make_unique<InstanceLock>(files, lockFd, wakeFd);
  return result;
}

}  // namespace lindra::platform::posix
