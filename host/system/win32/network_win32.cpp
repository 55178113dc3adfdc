// The printer link's sockets on Windows (Winsock 2).
// The connection statistics (SIO_TCP_INFO) are declared for Windows 10 1703
// and later; an older system refuses the call, and the link then goes by the
// printer's end of stream alone.
#ifndef NTDDI_VERSION
#define NTDDI_VERSION 0x0A000003  // NTDDI_WIN10_RS2
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
// The include order matters: mstcpip.h needs winsock2.h first.
#include <mstcpip.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "system/network.h"
#include "system/socket_address.h"
#include "system/win32/win_text.h"

namespace lindra::system {

namespace {

using Stage = LinkFailure::Stage;
using win32::osError;

// A reset or abort by the peer, as a write, a read or the shutdown of the
// sending side reports it (a connection the peer reset is no longer connected).
bool isClosedByPeer(int code) {
  return code == WSAECONNRESET || code == WSAECONNABORTED || code == WSAENETRESET || code == WSAENOTCONN;
}

StreamFailure streamFailure(int code) {
  const std::string text = osError(static_cast<unsigned long>(code));
  if (code == WSAETIMEDOUT) return {StreamFailure::Kind::TimedOut, text};
  if (isClosedByPeer(code)) return {StreamFailure::Kind::Closed, text};
  return {StreamFailure::Kind::Other, text};
}

enum class Waiting { toWrite, toRead };

// Waits until the socket can be written to (or has failed: Winsock reports a
// failed connect in the exception set, not the write set) or has something to
// read, at most `limit`: select's answer, 1 ready, 0 time up, SOCKET_ERROR
// failed with WSAGetLastError.
int waitFor(SOCKET socket, Waiting waiting, std::chrono::milliseconds limit) {
  fd_set ready, failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(socket, &ready);
  FD_SET(socket, &failed);
  timeval wait{};
  wait.tv_sec = static_cast<long>(limit.count() / 1000);
  wait.tv_usec = static_cast<long>((limit.count() % 1000) * 1000);
  if (waiting == Waiting::toRead) return ::select(0, &ready, nullptr, nullptr, &wait);
  return ::select(0, nullptr, &ready, &failed, &wait);
}

class WinsockConnection final : public Connection {
 public:
  explicit WinsockConnection(SOCKET socket) : socket_(socket) {}
  WinsockConnection(const WinsockConnection&) = delete;
  WinsockConnection& operator=(const WinsockConnection&) = delete;
  ~WinsockConnection() override { ::closesocket(socket_); }

  // The socket stays non-blocking after its connect: a write takes what
  // fits and never waits longer than asked.
  std::variant<std::size_t, StreamFailure> sendSome(std::span<const std::uint8_t> bytes,
                                                    std::chrono::milliseconds wait) override {
    const int ready = waitFor(socket_, Waiting::toWrite, wait);
    if (ready == SOCKET_ERROR) return streamFailure(::WSAGetLastError());
    if (ready == 0) return std::size_t{0};
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    for (;;) {
      const int written = ::send(socket_, reinterpret_cast<const char*>(bytes.data()), chunk, 0);
      if (written > 0) {
        written_ += static_cast<std::uint64_t>(written);
        return static_cast<std::size_t>(written);
      }
      if (written == 0) return StreamFailure{StreamFailure::Kind::Other, "failed to write whole buffer"};
      const int code = ::WSAGetLastError();
      if (code == WSAEWOULDBLOCK) return std::size_t{0};
      if (code != WSAEINTR) return streamFailure(code);
    }
  }

  // From the connection's TCP statistics (Windows 10 1703 and later): the
  // bytes sent less those still in flight are the acknowledged ones.
  std::optional<std::uint64_t> unacknowledged() override {
    DWORD version = 0;
    TCP_INFO_v0 info{};
    DWORD returned = 0;
    if (::WSAIoctl(socket_, SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &returned, nullptr,
                   nullptr) != 0 ||
        returned < sizeof info) {
      return std::nullopt;
    }
    const std::uint64_t sent = std::min<std::uint64_t>(info.BytesOut, written_);
    const std::uint64_t acknowledged = sent - std::min<std::uint64_t>(info.BytesInFlight, sent);
    return written_ - acknowledged;
  }

  std::optional<StreamFailure> endSending() override {
    if (::shutdown(socket_, SD_SEND) != 0) return streamFailure(::WSAGetLastError());
    return std::nullopt;
  }

  std::variant<PeerEvent, StreamFailure> waitForPeer(std::chrono::milliseconds limit) override {
    const int ready = waitFor(socket_, Waiting::toRead, limit);
    if (ready == SOCKET_ERROR) return streamFailure(::WSAGetLastError());
    if (ready == 0) return PeerEvent::Nothing;
    char dropped[4096];
    const int got = ::recv(socket_, dropped, sizeof dropped, 0);
    if (got > 0) return PeerEvent::Data;
    if (got == 0) return PeerEvent::EndOfStream;
    return streamFailure(::WSAGetLastError());
  }

 private:
  SOCKET socket_;
  std::uint64_t written_ = 0;
};

// Closes the socket on every early return.
struct SocketGuard {
  SOCKET socket;
  ~SocketGuard() {
    if (socket != INVALID_SOCKET) ::closesocket(socket);
  }
  // Leaves INVALID_SOCKET behind, which the destructor skips, so the socket stays open for its new
  // owner.
  SOCKET release() { return std::exchange(socket, INVALID_SOCKET); }
};

// Numeric hosts are answered without the resolver. For a name, the first entry of the resolver's
// list is the one address tried; later entries are ignored.
std::variant<SocketAddress, LinkFailure> resolveFirst(const std::string& host, std::uint16_t port) {
  if (auto numeric = parseNumericAddress(host, port)) return *numeric;
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* found = nullptr;
  const std::wstring name = win32::toWide(host);
  const std::wstring service = std::to_wstring(port);
  // The wide call takes UTF-16, hence the conversions above. It returns the error code itself, so
  // WSAGetLastError is not needed.
  const int rc = ::GetAddrInfoW(name.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    return LinkFailure{Stage::Resolve,
                       "failed to lookup address information: " + osError(static_cast<unsigned long>(rc))};
  }
  if (found == nullptr) return LinkFailure{Stage::NoAddress, {}};
  SocketAddress first;
  // Has to happen before FreeAddrInfoW, which releases the address along with the list.
  std::memcpy(&first.storage, found->ai_addr, found->ai_addrlen);
  first.length = static_cast<int>(found->ai_addrlen);
  ::FreeAddrInfoW(found);
  return first;
}

// Connects without blocking and waits for the outcome, at most `limit`.
std::optional<std::string> connectWithin(SOCKET socket, const SocketAddress& target,
                                         std::chrono::milliseconds limit) {
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&target.storage), target.length) == 0) {
    return std::nullopt;
  }
  const int code = ::WSAGetLastError();
  if (code != WSAEWOULDBLOCK) return osError(static_cast<unsigned long>(code));

  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "connection timed out";
    const int ready = waitFor(socket, Waiting::toWrite, left);
    if (ready == SOCKET_ERROR) {
      const int error = ::WSAGetLastError();
      if (error == WSAEINTR) continue;
      return osError(static_cast<unsigned long>(error));
    }
    if (ready == 0) continue;  // the loop's deadline decides
    break;
  }
  int error = 0;
  int length = sizeof error;
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
    return osError(static_cast<unsigned long>(::WSAGetLastError()));
  }
  if (error != 0) return osError(static_cast<unsigned long>(error));
  return std::nullopt;
}

class WinsockNetwork final : public Network {
 public:
  // Winsock has to be started before any other socket call. WSAStartup returns its error directly,
  // and a constructor has no result to give, so the code is kept for connect to report.
  WinsockNetwork() {
    WSADATA data{};
    startError_ = ::WSAStartup(MAKEWORD(2, 2), &data);
  }
  WinsockNetwork(const WinsockNetwork&) = delete;
  WinsockNetwork& operator=(const WinsockNetwork&) = delete;
  ~WinsockNetwork() override {
    // WSACleanup may only balance a WSAStartup that succeeded.
    if (startError_ == 0) ::WSACleanup();
  }

  std::variant<std::unique_ptr<Connection>, LinkFailure> connect(std::string_view host, std::uint16_t port,
                                                                 const LinkLimits& limits) override {
    if (startError_ != 0) {
      return LinkFailure{Stage::Resolve, "failed to lookup address information: " +
                                             osError(static_cast<unsigned long>(startError_))};
    }
    auto resolved = resolveFirst(std::string(host), port);
    if (auto* failure = std::get_if<LinkFailure>(&resolved)) return std::move(*failure);
    const SocketAddress& target = std::get<SocketAddress>(resolved);

    SocketGuard socket{::WSASocketW(target.storage.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                    WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT)};
    if (socket.socket == INVALID_SOCKET) {
      return LinkFailure{Stage::Connect, osError(static_cast<unsigned long>(::WSAGetLastError()))};
    }
    // Non-blocking from here on: the connect waits below, and each write
    // waits for room only as long as the link asks.
    u_long nonBlocking = 1;
    if (::ioctlsocket(socket.socket, FIONBIO, &nonBlocking) != 0) {
      return LinkFailure{Stage::Connect, osError(static_cast<unsigned long>(::WSAGetLastError()))};
    }
    if (auto error = connectWithin(socket.socket, target, limits.connect)) {
      return LinkFailure{Stage::Connect, *error};
    }
    const DWORD sendLimit = static_cast<DWORD>(limits.send.count());
    if (::setsockopt(socket.socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendLimit),
                     sizeof sendLimit) != 0) {
      return LinkFailure{Stage::SendLimit, osError(static_cast<unsigned long>(::WSAGetLastError()))};
    }
    return std::make_unique<WinsockConnection>(socket.release());
  }

  std::variant<std::vector<std::uint8_t>, NoAnswer, DatagramFailure> exchangeDatagram(
      std::string_view host, std::uint16_t port, std::span<const std::uint8_t> request,
      std::chrono::milliseconds limit, const AnswerCheck& isAnswer) override {
    if (startError_ != 0) return DatagramFailure{osError(static_cast<unsigned long>(startError_))};
    auto resolved = resolveFirst(std::string(host), port);
    if (auto* failure = std::get_if<LinkFailure>(&resolved)) {
      if (failure->stage == Stage::NoAddress) return DatagramFailure{"the name gave no address"};
      return DatagramFailure{failure->error};
    }
    const SocketAddress& target = std::get<SocketAddress>(resolved);
    SocketGuard socket{::WSASocketW(target.storage.ss_family, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0,
                                    WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT)};
    if (socket.socket == INVALID_SOCKET) {
      return DatagramFailure{osError(static_cast<unsigned long>(::WSAGetLastError()))};
    }
    // Connected, so that the system drops datagrams from elsewhere and
    // reports a port nobody listens on (the sender is still checked below).
    if (::connect(socket.socket, reinterpret_cast<const sockaddr*>(&target.storage), target.length) != 0) {
      return DatagramFailure{osError(static_cast<unsigned long>(::WSAGetLastError()))};
    }
    if (request.size() > kMaxDatagramBytes) return DatagramFailure{"the request is too large"};
    const int sent = ::send(socket.socket, reinterpret_cast<const char*>(request.data()),
                            static_cast<int>(request.size()), 0);
    if (sent == SOCKET_ERROR)
      return DatagramFailure{osError(static_cast<unsigned long>(::WSAGetLastError()))};
    if (static_cast<std::size_t>(sent) != request.size()) return DatagramFailure{"the request was cut short"};

    std::vector<std::uint8_t> answer(kMaxDatagramBytes);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      // Rounded up, so that the wait never ends before the limit.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return NoAnswer{};
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(socket.socket, &readable);
      timeval wait{};
      wait.tv_sec = static_cast<long>(left.count() / 1000);
      wait.tv_usec = static_cast<long>((left.count() % 1000) * 1000);
      const int ready = ::select(0, &readable, nullptr, nullptr, &wait);
      if (ready == SOCKET_ERROR) {
        const int error = ::WSAGetLastError();
        if (error == WSAEINTR) continue;
        return DatagramFailure{osError(static_cast<unsigned long>(error))};
      }
      if (ready == 0) return NoAnswer{};
      sockaddr_storage sender{};
      int senderLength = sizeof sender;
      const int got =
          ::recvfrom(socket.socket, reinterpret_cast<char*>(answer.data()), static_cast<int>(answer.size()),
                     0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
      if (got == SOCKET_ERROR) {
        const int error = ::WSAGetLastError();
        // A datagram larger than the buffer cannot be an answer; drop it.
        if (error == WSAEINTR || error == WSAEMSGSIZE) continue;
        // Winsock reports the port unreachable message of an earlier send
        // as a reset.
        if (error == WSAECONNRESET) return DatagramFailure{"nothing listens for SNMP there"};
        return DatagramFailure{osError(static_cast<unsigned long>(error))};
      }
      if (!sameSocketAddress(target, sender)) continue;
      const std::span<const std::uint8_t> datagram(answer.data(), static_cast<std::size_t>(got));
      if (!isAnswer(datagram)) continue;
      answer.resize(static_cast<std::size_t>(got));
      return answer;
    }
  }

 private:
  int startError_ = 0;
};

}  // namespace

// Winsock starts with the first call and is shut down when the static object is destroyed at exit,
// so connections should be gone by then.
Network& systemNetwork() {
  static WinsockNetwork network;
  return network;
}

}  // namespace lindra::system
