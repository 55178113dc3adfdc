// The printer link's sockets on Linux and other POSIX systems.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/sockios.h>  // SIOCOUTQ
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "system/network.h"
#include "system/posix/os_error.h"
#include "system/socket_address.h"

namespace lindra::system {

namespace {

using Stage = LinkFailure::Stage;

// A reset or abort by the peer, as a write, a read or the shutdown of the
// sending side reports it (a connection the peer reset is no longer connected).
bool isClosedByPeer(int code) {
  return code == EPIPE || code == ECONNRESET || code == ECONNABORTED || code == ENOTCONN;
}

StreamFailure streamFailure(int code) {
  if (code == EAGAIN || code == EWOULDBLOCK) return {StreamFailure::Kind::TimedOut, osError(code)};
  if (isClosedByPeer(code)) return {StreamFailure::Kind::Closed, osError(code)};
  return {StreamFailure::Kind::Other, osError(code)};
}

// Waits until the socket is ready for `events`, at most `limit` in all (a
// signal that interrupts the wait does not start it again): poll's answer,
// 1 ready, 0 time up, -1 failed with errno.
int waitFor(int fd, short events, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd waiting{fd, events, 0};
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int ready = ::poll(&waiting, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

class PosixConnection final : public Connection {
 public:
  explicit PosixConnection(int fd) : fd_(fd) {}
  PosixConnection(const PosixConnection&) = delete;
  PosixConnection& operator=(const PosixConnection&) = delete;
  ~PosixConnection() override { ::close(fd_); }

  std::variant<std::size_t, StreamFailure> sendSome(std::span<const std::uint8_t> bytes,
                                                    std::chrono::milliseconds wait) override {
    const int ready = waitFor(fd_, POLLOUT, wait);
    if (ready < 0) return streamFailure(errno);
    if (ready == 0) return std::size_t{0};
    for (;;) {
      // MSG_NOSIGNAL: a peer that went away must give an error, not SIGPIPE.
      const ssize_t written = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (written > 0) return static_cast<std::size_t>(written);
      if (written == 0) return StreamFailure{StreamFailure::Kind::Other, "failed to write whole buffer"};
      if (errno == EAGAIN || errno == EWOULDBLOCK) return std::size_t{0};
      if (errno != EINTR) return streamFailure(errno);
    }
  }

  std::optional<std::uint64_t> unacknowledged() override {
    // The send queue: bytes written and not yet acknowledged, plus the end of
    // stream's one sequence number once the sending side is shut down.
#if defined(SIOCOUTQ)
    int queued = 0;
    if (::ioctl(fd_, SIOCOUTQ, &queued) != 0 || queued < 0) return std::nullopt;
    auto bytes = static_cast<std::uint64_t>(queued);
    if (ended_ && bytes > 0) bytes -= 1;
    return bytes;
#else
    return std::nullopt;
#endif
  }

  std::optional<StreamFailure> endSending() override {
    if (::shutdown(fd_, SHUT_WR) != 0) return streamFailure(errno);
    ended_ = true;
    return std::nullopt;
  }

  std::variant<PeerEvent, StreamFailure> waitForPeer(std::chrono::milliseconds limit) override {
    const int ready = waitFor(fd_, POLLIN, limit);
    if (ready < 0) return streamFailure(errno);
    if (ready == 0) return PeerEvent::Nothing;
    std::uint8_t dropped[4096];
    for (;;) {
      const ssize_t got = ::recv(fd_, dropped, sizeof dropped, MSG_DONTWAIT);
      if (got > 0) return PeerEvent::Data;
      if (got == 0) return PeerEvent::EndOfStream;
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return PeerEvent::Nothing;
      return streamFailure(errno);
    }
  }

 private:
  int fd_;
  bool ended_ = false;
};

// Closes the descriptor on every early return.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
  // Leaves -1 behind, which the destructor skips, so the descriptor stays open for its new owner.
  int release() { return std::exchange(fd, -1); }
};

std::variant<SocketAddress, LinkFailure> resolveFirst(const std::string& host, std::uint16_t port) {
  if (auto numeric = parseNumericAddress(host, port)) return *numeric;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    // EAI_SYSTEM means the cause is in errno; the other codes have their texts in gai_strerror.
    const std::string error = rc == EAI_SYSTEM ? osError(errno) : std::string(::gai_strerror(rc));
    return LinkFailure{Stage::Resolve, "failed to lookup address information: " + error};
  }
  if (found == nullptr) return LinkFailure{Stage::NoAddress, {}};
  SocketAddress first;
  // Copied out before freeaddrinfo, which releases the address together with the list.
  std::memcpy(&first.storage, found->ai_addr, found->ai_addrlen);
  first.length = found->ai_addrlen;
  ::freeaddrinfo(found);
  return first;
}

// Connects without blocking and waits for the outcome, at most `limit`.
std::optional<std::string> connectWithin(int fd, const SocketAddress& target,
                                         std::chrono::milliseconds limit) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&target.storage), target.length) == 0) {
    return std::nullopt;
  }
  if (errno != EINPROGRESS) return osError(errno);

  const int ready = waitFor(fd, POLLOUT, limit);
  if (ready < 0) return osError(errno);
  if (ready == 0) return "connection timed out";
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return osError(errno);
  if (error != 0) return osError(error);
  return std::nullopt;
}

class PosixNetwork final : public Network {
 public:
  std::variant<std::unique_ptr<Connection>, LinkFailure> connect(std::string_view host, std::uint16_t port,
                                                                 const LinkLimits& limits) override {
    auto resolved = resolveFirst(std::string(host), port);
    if (auto* failure = std::get_if<LinkFailure>(&resolved)) return std::move(*failure);
    const SocketAddress& target = std::get<SocketAddress>(resolved);

    // Non-blocking from the start so that connectWithin can bound the wait; close-on-exec keeps
    // the descriptor out of programs the process executes.
    FdGuard socket{::socket(target.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0) return LinkFailure{Stage::Connect, osError(errno)};
    if (auto error = connectWithin(socket.fd, target, limits.connect)) {
      return LinkFailure{Stage::Connect, *error};
    }
    // Back to blocking writes; the send limit below bounds each stalled one.
    const int flags = ::fcntl(socket.fd, F_GETFL);
    if (flags < 0 || ::fcntl(socket.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      return LinkFailure{Stage::Connect, osError(errno)};
    }
    timeval limit{};
    // Splits milliseconds: 2500 gives 2 s and 500000 µs. A limit of zero would mean no time limit
    // to the system.
    limit.tv_sec = limits.send.count() / 1000;
    limit.tv_usec = (limits.send.count() % 1000) * 1000;
    if (::setsockopt(socket.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
      return LinkFailure{Stage::SendLimit, osError(errno)};
    }
    return std::make_unique<PosixConnection>(socket.release());
  }

  std::variant<std::vector<std::uint8_t>, NoAnswer, DatagramFailure> exchangeDatagram(
      std::string_view host, std::uint16_t port, std::span<const std::uint8_t> request,
      std::chrono::milliseconds limit, const AnswerCheck& isAnswer) override {
    auto resolved = resolveFirst(std::string(host), port);
    if (auto* failure = std::get_if<LinkFailure>(&resolved)) {
      if (failure->stage == Stage::NoAddress) return DatagramFailure{"the name gave no address"};
      return DatagramFailure{failure->error};
    }
    const SocketAddress& target = std::get<SocketAddress>(resolved);
    FdGuard socket{::socket(target.storage.ss_family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0) return DatagramFailure{osError(errno)};
    // Connected, so that the system drops datagrams from elsewhere and
    // reports a port nobody listens on (the sender is still checked below).
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&target.storage), target.length) != 0) {
      return DatagramFailure{osError(errno)};
    }
    ssize_t sent = 0;
    do {
      sent = ::send(socket.fd, request.data(), request.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) return DatagramFailure{osError(errno)};
    if (static_cast<std::size_t>(sent) != request.size()) return DatagramFailure{"the request was cut short"};

    std::vector<std::uint8_t> answer(kMaxDatagramBytes);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      // Rounded up, so that the wait never ends before the limit.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return NoAnswer{};
      pollfd waiting{socket.fd, POLLIN, 0};
      const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return DatagramFailure{osError(errno)};
      if (ready == 0) return NoAnswer{};
      sockaddr_storage sender{};
      socklen_t senderLength = sizeof sender;
      const ssize_t got = ::recvfrom(socket.fd, answer.data(), answer.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&sender), &senderLength);
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        // The port unreachable message of the request, as the system reports it.
        if (errno == ECONNREFUSED) return DatagramFailure{"nothing listens for SNMP there"};
        return DatagramFailure{osError(errno)};
      }
      if (!sameSocketAddress(target, sender)) continue;
      const std::span<const std::uint8_t> datagram(answer.data(), static_cast<std::size_t>(got));
      if (!isAnswer(datagram)) continue;
      answer.resize(static_cast<std::size_t>(got));
      return answer;
    }
  }
};

}  // namespace

Network& systemNetwork() {
  static PosixNetwork network;
  return network;
}

}  // namespace lindra::system
