#include "printer_standin.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace lindra::standin {

namespace {

constexpr int kSmallReceiveBuffer = 4096;
// A slow reader reads a share of its rate this often.
constexpr std::chrono::milliseconds kSlowTick{10};

bool hasSmallReceiveBuffer(Mode mode) {
  return mode == Mode::StopReading || mode == Mode::CloseEarly || mode == Mode::SlowReader;
}

// Reads errno, so it has to be called before any cleanup such as close() can overwrite it.
std::runtime_error systemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

std::optional<std::size_t> parseCount(std::string_view text) {
  std::size_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is not a digit, so "12x" parses as 12 and is
  // rejected by the end check. A minus sign, an empty text and a number too large for size_t fail
  // as well.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Only loopback addresses are accepted: the stand-in is for tests on this machine.
sockaddr_storage loopbackAddress(const std::string& host, std::uint16_t port, socklen_t& length) {
  // Both pointers view the same zeroed storage, and only the family that parses fills it in.
  // inet_pton takes numeric addresses only, so "localhost" ends in the last throw.
  sockaddr_storage storage{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    if ((ntohl(v4->sin_addr.s_addr) >> 24) != 127) {
      throw std::runtime_error("the stand-in listens only on loopback, not " + host);
    }
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
    return storage;
  }
  if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    if (!IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) {
      throw std::runtime_error("the stand-in listens only on loopback, not " + host);
    }
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
    return storage;
  }
  throw std::runtime_error("not a numeric loopback address: " + host);
}

void writeRecord(const std::filesystem::path& dir, const Recorded& record) {
  const auto path = dir / ("conn-" + std::to_string(record.index) + ".bin");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(record.bytes.data()),
            static_cast<std::streamsize>(record.bytes.size()));
}

}  // namespace

struct PrinterStandin::Connection {
  int fd = -1;
  Recorded record;
  bool ended = false;  // keep-open: the peer's stream has ended
};

std::optional<std::string> parseMode(std::string_view text, Options& options) {
  const auto withCount = [&](std::string_view prefix, Mode mode) -> std::optional<std::string> {
    auto count = parseCount(text.substr(prefix.size()));
    if (!count) return "mode " + std::string(text) + " needs a whole number after '='";
    options.mode = mode;
    options.count = *count;
    return std::nullopt;
  };
  if (text == "accept") {
    options.mode = Mode::Accept;
  } else if (text == "never-accept") {
    options.mode = Mode::NeverAccept;
  } else if (text == "stop-reading") {
    options.mode = Mode::StopReading;
  } else if (text.starts_with("refuse-after=")) {
    return withCount("refuse-after=", Mode::RefuseAfter);
  } else if (text == "keep-open") {
    options.mode = Mode::KeepOpen;
  } else if (text.starts_with("close-early=")) {
    return withCount("close-early=", Mode::CloseEarly);
  } else if (text.starts_with("slow-reader=")) {
    auto error = withCount("slow-reader=", Mode::SlowReader);
    if (!error && options.count == 0) return std::string("mode slow-reader needs a rate above 0");
    return error;
  } else {
    return "unknown mode " + std::string(text) +
           " (accept, refuse-after=N, never-accept, stop-reading, close-early=K, slow-reader=B, keep-open)";
  }
  return std::nullopt;
}

PrinterStandin::PrinterStandin(Options options) : options_(std::move(options)) {
  socklen_t length = 0;
  const sockaddr_storage address = loopbackAddress(options_.host, options_.port, length);
  listener_ = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) throw systemError("socket");
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // A refusing stand-in keeps its port with a second socket once it stops listening.
  if (options_.mode == Mode::RefuseAfter) ::setsockopt(listener_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  if (hasSmallReceiveBuffer(options_.mode)) {
    // Set before listening so accepted sockets start with the small window.
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &kSmallReceiveBuffer, sizeof kSmallReceiveBuffer);
  }
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const auto error = systemError("bind " + options_.host + ":" + std::to_string(options_.port));
    ::close(listener_);
    throw error;
  }
  if (::listen(listener_, options_.mode == Mode::NeverAccept ? 0 : SOMAXCONN) != 0) {
    const auto error = systemError("listen");
    ::close(listener_);
    throw error;
  }
  sockaddr_storage bound{};
  socklen_t boundLength = sizeof bound;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &boundLength);
  port_ = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                           : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);

  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    const auto error = systemError("pipe");
    ::close(listener_);
    throw error;
  }
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];

  if (options_.mode == Mode::NeverAccept) fillBacklog();
  if (options_.mode == Mode::RefuseAfter && options_.count == 0) stopListening();
  thread_ = std::thread([this] { run(); });
}

// Connections are refused from now on. The port stays bound by a socket that does not listen, so
// that no other program on the machine (an outgoing connection's own port included) takes it over
// and answers in the stand-in's place.
void PrinterStandin::stopListening() {
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
  portHolder_ = ::socket(bound.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  if (portHolder_ >= 0) {
    ::setsockopt(portHolder_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::setsockopt(portHolder_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    if (::bind(portHolder_, reinterpret_cast<const sockaddr*>(&bound), length) != 0) {
      ::close(portHolder_);
      portHolder_ = -1;
    }
  }
  ::close(listener_);
  listener_ = -1;
}

PrinterStandin::~PrinterStandin() {
  stop();
  for (int fd : backlogFillers_) ::close(fd);
  if (portHolder_ >= 0) ::close(portHolder_);
  if (wakeRead_ >= 0) ::close(wakeRead_);
  if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

// Connects to our own listener, which is never accepted from, until a connect
// no longer completes: from then on the kernel drops new handshakes.
void PrinterStandin::fillBacklog() {
  sockaddr_storage self{};
  socklen_t length = 0;
  self = loopbackAddress(options_.host, port_, length);
  for (int attempt = 0; attempt < 64; ++attempt) {
    const int fd = ::socket(self.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw systemError("socket");
    // Stored before connecting, so the destructor closes the hanging one too.
    backlogFillers_.push_back(fd);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&self), length) == 0) continue;
    if (errno != EINPROGRESS) throw systemError("connect to own listener");
    pollfd waiting{fd, POLLOUT, 0};
    // A loopback handshake normally completes at once, so 200 ms without an answer means it was
    // dropped.
    if (::poll(&waiting, 1, 200) == 0) return;  // this handshake hangs: the backlog is full
  }
  throw std::runtime_error("could not fill the listener's backlog");
}

void PrinterStandin::finish(Connection& connection, bool reset) {
  if (reset) {
    const linger abort{1, 0};  // close with a reset instead of an orderly end
    ::setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  // Recorded and reported before the stand-in's side closes, so that a
  // program that waits for that close finds the job taken.
  if (!options_.recordDir.empty()) writeRecord(options_.recordDir, connection.record);
  if (options_.onClosed) options_.onClosed(connection.record);
  ::close(connection.fd);
  connection.fd = -1;
  {
    std::lock_guard lock(mutex_);
    if (!options_.keepBytes) std::vector<std::uint8_t>().swap(connection.record.bytes);
    closed_.push_back(std::move(connection.record));
  }
  changed_.notify_all();
}

// Takes every connection waiting in the backlog.
void PrinterStandin::acceptPending() {
  while (listener_ >= 0) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN: none left (or a transient error: try next round)
    Connection connection;
    connection.fd = fd;
    {
      std::lock_guard lock(mutex_);
      connection.record.index = ++acceptedCount_;
    }
    connections_.push_back(std::move(connection));
    changed_.notify_all();
    if (options_.mode == Mode::RefuseAfter && acceptedCount_ >= options_.count) stopListening();
  }
}

void PrinterStandin::readFrom(Connection& connection, std::vector<std::uint8_t>& buffer) {
  std::size_t want = buffer.size();
  if (options_.mode == Mode::CloseEarly) {
    want = std::min(want, options_.count - connection.record.bytes.size());
  } else if (options_.mode == Mode::SlowReader) {
    want = std::min(want, std::max<std::size_t>(1, options_.count * kSlowTick.count() / 1000));
  }
  const ssize_t got = want == 0 ? 0 : ::read(connection.fd, buffer.data(), want);
  if (got < 0 && errno == EINTR) return;
  if (got > 0) {
    connection.record.bytes.insert(connection.record.bytes.end(), buffer.begin(), buffer.begin() + got);
    if (options_.mode == Mode::CloseEarly && connection.record.bytes.size() >= options_.count) {
      finish(connection, /*reset=*/true);
    }
  } else if (want == 0) {
    finish(connection, /*reset=*/true);
  } else if (got == 0 && options_.mode == Mode::KeepOpen) {
    connection.ended = true;  // its side stays open until the stand-in stops
  } else {
    finish(connection, /*reset=*/false);  // end of stream or an error
  }
}

void PrinterStandin::run() {
  std::vector<std::uint8_t> buffer(1 << 16);
  const bool slow = options_.mode == Mode::SlowReader;
  for (;;) {
    std::vector<pollfd> waiting;
    waiting.push_back({wakeRead_, POLLIN, 0});
    const bool listening = listener_ >= 0 && options_.mode != Mode::NeverAccept;
    if (listening) waiting.push_back({listener_, POLLIN, 0});
    const std::size_t firstConnection = waiting.size();
    for (const auto& connection : connections_) {
      // A connection that is never read (again) is only watched for nothing at all.
      const bool reading = options_.mode != Mode::StopReading && !connection.ended;
      waiting.push_back({connection.fd, static_cast<short>(reading ? POLLIN : 0), 0});
    }
    const int timeout = slow && !connections_.empty() ? static_cast<int>(kSlowTick.count()) : -1;
    const int ready = ::poll(waiting.data(), waiting.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (waiting[0].revents != 0) break;  // stop() was called

    // Connections accepted in this round are polled from the next one on.
    const std::size_t polled = connections_.size();
    if (listening && (waiting[1].revents & POLLIN)) acceptPending();

    for (std::size_t i = 0; i < polled; ++i) {
      const short revents = waiting[firstConnection + i].revents;
      Connection& connection = connections_[i];
      if (slow) {
        // One share of the rate per tick, whatever woke the loop.
        if (revents != 0) readFrom(connection, buffer);
        continue;
      }
      if (revents == 0) continue;
      if (options_.mode == Mode::StopReading || connection.ended) {
        finish(connection, /*reset=*/false);  // the peer reset or hung up; nothing (more) was read
        continue;
      }
      readFrom(connection, buffer);
    }
    std::erase_if(connections_, [](const Connection& c) { return c.fd < 0; });
    if (slow && ready > 0) std::this_thread::sleep_for(kSlowTick);
  }
  for (auto& connection : connections_) finish(connection, /*reset=*/false);
  connections_.clear();
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

// Does nothing once the thread is joined, so the destructor can follow an explicit call. It must
// not be called from onClosed, which runs on the very thread being joined.
void PrinterStandin::stop() {
  if (!thread_.joinable()) return;
  const char wake = 1;
  [[maybe_unused]] auto ignored = ::write(wakeWrite_, &wake, 1);
  thread_.join();
}

bool PrinterStandin::waitForClosed(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is tested before waiting, so connections that ended earlier count too.
  return changed_.wait_for(lock, timeout, [&] { return closed_.size() >= count; });
}

std::vector<Recorded> PrinterStandin::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::size_t PrinterStandin::accepted() const {
  std::lock_guard lock(mutex_);
  return acceptedCount_;
}

}  // namespace lindra::standin
