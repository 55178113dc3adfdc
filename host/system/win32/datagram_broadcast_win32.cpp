// The broadcast on Windows: the interface list of Winsock
// (SIO_GET_INTERFACE_LIST), one unbound UDP socket allowed to broadcast.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <optional>
#include <utility>

#include "system/datagram_broadcast.h"
#include "system/win32/win_text.h"

namespace lindra::system {

namespace {

using win32::osError;

// Has to be called right after the failed call, since a later Winsock call may replace the
// thread's last error. In a return statement it runs before SocketGuard closes the socket.
DatagramFailure lastFailure() {
  return DatagramFailure{osError(static_cast<unsigned long>(::WSAGetLastError()))};
}

struct SocketGuard {
  SOCKET socket;
  ~SocketGuard() {
    if (socket != INVALID_SOCKET) ::closesocket(socket);
  }
};

SOCKET udpSocket() {
  return ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0,
                      WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

class WinsockBroadcast final : public DatagramBroadcast {
 public:
  WinsockBroadcast() {
    WSADATA data{};
    // WSAStartup returns its error directly, not through WSAGetLastError. It is kept so that
    // interfaces() can report it, and broadcast() is covered too because it calls interfaces()
    // first.
    startError_ = ::WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockBroadcast() override {
    // WSACleanup may only match a WSAStartup that succeeded.
    if (startError_ == 0) ::WSACleanup();
  }
  WinsockBroadcast(const WinsockBroadcast&) = delete;
  WinsockBroadcast& operator=(const WinsockBroadcast&) = delete;

  std::variant<std::vector<InterfaceAddress>, DatagramFailure> interfaces() override {
    if (startError_ != 0) return DatagramFailure{osError(static_cast<unsigned long>(startError_))};
    SocketGuard socket{udpSocket()};
    if (socket.socket == INVALID_SOCKET) return lastFailure();
    // Room for more interfaces than a desktop has; the call says how much it used.
    std::vector<INTERFACE_INFO> list(64);
    DWORD used = 0;
    if (::WSAIoctl(socket.socket, SIO_GET_INTERFACE_LIST, nullptr, 0, list.data(),
                   static_cast<DWORD>(list.size() * sizeof(INTERFACE_INFO)), &used, nullptr, nullptr) != 0) {
      return lastFailure();
    }
    std::vector<InterfaceAddress> found;
    // used counts bytes, so the division gives the number of entries filled in; the rest of the
    // list stays unread.
    for (std::size_t i = 0; i < used / sizeof(INTERFACE_INFO); ++i) {
      const INTERFACE_INFO& entry = list[i];
      if (entry.iiAddress.Address.sa_family != AF_INET) continue;
      InterfaceAddress address;
      address.up = (entry.iiFlags & IFF_UP) != 0;
      address.loopback = (entry.iiFlags & IFF_LOOPBACK) != 0;
      address.canBroadcast = (entry.iiFlags & IFF_BROADCAST) != 0;
      address.address = ntohl(entry.iiAddress.AddressIn.sin_addr.s_addr);
      address.netmask = ntohl(entry.iiNetmask.AddressIn.sin_addr.s_addr);
      found.push_back(address);
    }
    return found;
  }

  std::variant<BroadcastOutcome, DatagramFailure> broadcast(std::uint16_t port,
                                                            std::span<const std::uint8_t> request,
                                                            const BroadcastLimits& limits,
                                                            const AnswerCheck& isAnswer) override {
    auto listed = interfaces();
    if (auto* failure = std::get_if<DatagramFailure>(&listed)) return *failure;
    BroadcastOutcome outcome;
    const std::vector<std::uint32_t> targets =
        broadcastTargets(std::get<std::vector<InterfaceAddress>>(listed));
    // Having no interface to send on is not a failure: the caller gets an outcome with no targets
    // and no answers.
    if (targets.empty()) return outcome;
    if (request.size() > kMaxDatagramBytes) return DatagramFailure{"the request is too large"};

    SocketGuard socket{udpSocket()};
    if (socket.socket == INVALID_SOCKET) return lastFailure();
    // Without SO_BROADCAST Winsock refuses a sendto to a broadcast address.
    const BOOL allow = TRUE;
    if (::setsockopt(socket.socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&allow),
                     sizeof allow) != 0) {
      return lastFailure();
    }
    // Holds the latest send error. It is returned only when no target could be reached: with two
    // targets of which one fails, the answers from the other are still gathered.
    std::optional<DatagramFailure> sendFailure;
    for (const std::uint32_t target : targets) {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = htonl(target);
      // The first send binds the socket to a port chosen by the system, and the answers come back
      // to that port.
      if (::sendto(socket.socket, reinterpret_cast<const char*>(request.data()),
                   static_cast<int>(request.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to) == SOCKET_ERROR) {
        sendFailure = lastFailure();
        continue;
      }
      outcome.targets.push_back(ipv4Text(target));
    }
    if (outcome.targets.empty() && sendFailure) return *sendFailure;

    std::vector<std::uint8_t> buffer(limits.maxAnswerBytes);
    const auto deadline = std::chrono::steady_clock::now() + limits.gather;
    while (outcome.answers.size() < limits.maxAnswers) {
      // Rounded up, so that 0.4 ms left counts as 1 ms and the loop does not stop before the
      // deadline.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      // Built anew in each pass because select overwrites the set with the sockets that are ready.
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(socket.socket, &readable);
      timeval wait{};
      // Split into whole seconds and microseconds: 2500 ms give 2 s and 500000 us.
      wait.tv_sec = static_cast<long>(left.count() / 1000);
      wait.tv_usec = static_cast<long>((left.count() % 1000) * 1000);
      // Winsock ignores the first argument, which is why it can be 0.
      const int ready = ::select(0, &readable, nullptr, nullptr, &wait);
      if (ready == SOCKET_ERROR) {
        if (::WSAGetLastError() == WSAEINTR) continue;
        return lastFailure();
      }
      if (ready == 0) break;
      sockaddr_storage sender{};
      int senderLength = sizeof sender;
      const int got =
          ::recvfrom(socket.socket, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()),
                     0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
      if (got == SOCKET_ERROR) {
        // A datagram longer than an answer may be, or the port unreachable
        // message of one host (a reset, to Winsock): others may still answer.
        const int error = ::WSAGetLastError();
        if (error == WSAEINTR || error == WSAEMSGSIZE || error == WSAECONNRESET || error == WSAEWOULDBLOCK)
          continue;
        // Other errors end the gathering, but the answers so far are returned.
        break;
      }
      if (sender.ss_family != AF_INET) continue;
      const auto* from = reinterpret_cast<const sockaddr_in*>(&sender);
      // A host answers from its own address, not from the broadcast address the request went to,
      // so the port is the part of the sender that can be compared.
      if (ntohs(from->sin_port) != port) continue;
      const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<std::size_t>(got));
      if (!isAnswer(datagram)) continue;
      // The bytes are copied because the next datagram overwrites the buffer. A host that answers
      // twice is listed twice.
      outcome.answers.push_back({ipv4Text(ntohl(from->sin_addr.s_addr)), {datagram.begin(), datagram.end()}});
    }
    return outcome;
  }

 private:
  int startError_ = 0;
};

}  // namespace

DatagramBroadcast& systemDatagramBroadcast() {
  // Built at the first call, so Winsock is started once and stays started until the program ends.
  static WinsockBroadcast broadcast;
  return broadcast;
}

}  // namespace lindra::system
