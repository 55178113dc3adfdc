#include "print/printer_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "os_error.h"

namespace lindra::print {

namespace {

constexpr std::chrono::milliseconds kConnectLimit{4000};
constexpr std::chrono::milliseconds kSendLimit{8000};

// Closes the descriptor when the link goes out of scope, on every path.
class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { reset(); }

  int fd() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// A numeric IPv4 host or a bracketed IPv6 host stands for itself.
std::optional<SocketAddress> parseNumeric(std::string_view host, std::uint16_t port) {
  SocketAddress result;
  const std::string text(host);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&result.storage);
    if (::inet_pton(AF_INET6, text.substr(1, text.size() - 2).c_str(), &v6->sin6_addr) != 1) {
      return std::nullopt;
    }
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    result.length = sizeof(sockaddr_in6);
    return result;
  }
  auto* v4 = reinterpret_cast<sockaddr_in*>(&result.storage);
  if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) != 1) return std::nullopt;
  v4->sin_family = AF_INET;
  v4->sin_port = htons(port);
  result.length = sizeof(sockaddr_in);
  return result;
}

// The first address the resolver gives for the part before the last colon of
// the address text, or the link's message.
std::variant<SocketAddress, std::string> resolveFirst(std::string_view ip, std::uint16_t port,
                                                      const std::string& address) {
  if (auto numeric = parseNumeric(ip, port)) return *numeric;

  const std::string host(address.substr(0, address.rfind(':')));
  if (host.find('\0') != std::string::npos) {
    return "Could not resolve " + address + ": host text contains a nul byte";
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    const std::string error = rc == EAI_SYSTEM ? osError(errno) : std::string(::gai_strerror(rc));
    return "Could not resolve " + address + ": failed to lookup address information: " + error;
  }
  if (found == nullptr) return "Could not resolve " + address + ".";
  SocketAddress first;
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

  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd waiting{fd, POLLOUT, 0};
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "connection timed out";
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return osError(errno);
    if (ready == 0) return "connection timed out";
    break;
  }
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return osError(errno);
  if (error != 0) return osError(error);
  return std::nullopt;
}

// A connected, blocking socket with its send limit set, or the link's message.
std::variant<Socket, std::string> openPrinterLink(std::string_view ip, std::uint16_t port,
                                                  const std::string& address) {
  auto resolved = resolveFirst(ip, port, address);
  if (auto* message = std::get_if<std::string>(&resolved)) return std::move(*message);
  const SocketAddress& target = std::get<SocketAddress>(resolved);

  Socket socket(::socket(target.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.fd() < 0) return "Could not connect to " + address + ": " + osError(errno);
  if (auto error = connectWithin(socket.fd(), target, kConnectLimit)) {
    return "Could not connect to " + address + ": " + *error;
  }
  // Back to blocking writes; the send limit below bounds each stalled one.
  const int flags = ::fcntl(socket.fd(), F_GETFL);
  if (flags < 0 || ::fcntl(socket.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return "Could not connect to " + address + ": " + osError(errno);
  }
  timeval limit{};
  limit.tv_sec = kSendLimit.count() / 1000;
  limit.tv_usec = (kSendLimit.count() % 1000) * 1000;
  if (::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
    return "Connected to " + address + ", but could not set write timeout: " + osError(errno);
  }
  return socket;
}

// Writes every byte; the error text of the first failure otherwise.
std::optional<std::string> writeAll(int fd, std::span<const std::uint8_t> stream) {
  while (!stream.empty()) {
    // MSG_NOSIGNAL: a peer that went away must give an error, not SIGPIPE.
    const ssize_t written = ::send(fd, stream.data(), stream.size(), MSG_NOSIGNAL);
    if (written < 0) {
      if (errno == EINTR) continue;
      return osError(errno);
    }
    if (written == 0) return "failed to write whole buffer";
    stream = stream.subspan(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

std::string addressText(std::string_view ip, std::uint16_t port) {
  return std::string(ip) + ":" + std::to_string(port);
}

}  // namespace

std::string toJson(const PrintResult& result) {
  return "{\"target\":" + json::quote(result.target) + ",\"bytes\":" + std::to_string(result.bytes) +
         ",\"message\":" + json::quote(result.message) + "}";
}

std::variant<PrintResult, std::string> sendToPrinter(std::string_view ip, std::uint16_t port,
                                                     std::span<const std::uint8_t> stream) {
  const std::string address = addressText(ip, port);
  auto link = openPrinterLink(ip, port, address);
  if (auto* message = std::get_if<std::string>(&link)) return std::move(*message);
  Socket socket = std::move(std::get<Socket>(link));

  if (auto error = writeAll(socket.fd(), stream)) {
    return "Connected to " + address + ", but failed while sending print data: " + *error;
  }
  // Closed at once, without shutting down the sending side or reading anything.
  socket.reset();
  const std::uint64_t bytes = stream.size();
  return PrintResult{address, bytes,
                     "Print data sent to " + address + " (" + std::to_string(bytes) + " bytes)"};
}

CommandResult testConnection(std::string_view ip, std::uint16_t port) {
  const std::string address = addressText(ip, port);
  auto link = openPrinterLink(ip, port, address);
  if (auto* message = std::get_if<std::string>(&link)) return CommandResult::failure(*message);
  std::get<Socket>(link).reset();
  return CommandResult::successText("Connection OK: " + address);
}

}  // namespace lindra::print
