// The broadcast on Linux and other POSIX systems: getifaddrs for the
// interfaces, one unbound UDP socket allowed to broadcast.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "os_error.h"
#include "system/datagram_broadcast.h"

namespace lindra::system {

namespace {

// Sends one request by UDP broadcast to each target that broadcastTargets picks from the machine's
// IPv4 addresses, then gathers answers until the time or count limit is reached. broadcast() lists
// the interfaces itself, so no earlier call is needed, and the class has no fields to carry
// anything between calls. One socket carries the sends and the replies, since devices answer to
// the port the system gave it. FdGuard closes that socket on every way out.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

class PosixBroadcast final : public DatagramBroadcast {
 public:
  // Gives one entry per IPv4 address, so an interface with two addresses appears twice. Interfaces
  // that are down or loopback are listed too, with flags that say so.
  std::variant<std::vector<InterfaceAddress>, DatagramFailure> interfaces() override {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return DatagramFailure{osError(errno)};
    std::vector<InterfaceAddress> found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
      // An interface without an address has a null ifa_addr, so that test has to come before the
      // family is read.
      if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
          entry->ifa_netmask == nullptr)
        continue;
      InterfaceAddress address;
      // IFF_UP alone only says the interface is enabled; IFF_RUNNING is also required, so a port
      // with its cable unplugged counts as down.
      address.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
      address.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
      address.canBroadcast = (entry->ifa_flags & IFF_BROADCAST) != 0;
      address.address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
      address.netmask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
      found.push_back(address);
    }
    ::freeifaddrs(list);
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
    // Having nowhere to send is not a failure: the outcome comes back with no targets and no
    // answers.
    if (targets.empty()) return outcome;

    FdGuard socket{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0) return DatagramFailure{osError(errno)};
    const int allow = 1;
    // Without this option the system refuses a send to a broadcast address with EACCES.
    if (::setsockopt(socket.fd, SOL_SOCKET, SO_BROADCAST, &allow, sizeof allow) != 0) {
      return DatagramFailure{osError(errno)};
    }
    std::optional<DatagramFailure> lastFailure;
    for (const std::uint32_t target : targets) {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = htonl(target);
      ssize_t sent = 0;
      do {
        sent = ::sendto(socket.fd, request.data(), request.size(), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&to), sizeof to);
      } while (sent < 0 && errno == EINTR);
      if (sent < 0) {
        // One unreachable network must not stop the others. If the second of three targets fails,
        // the outcome lists the other two and this error is dropped; it is returned only when no
        // send succeeded.
        lastFailure = DatagramFailure{osError(errno)};
        continue;
      }
      outcome.targets.push_back(ipv4Text(target));
    }
    if (outcome.targets.empty() && lastFailure) return *lastFailure;

    // One byte more than an answer may have tells a longer datagram apart.
    std::vector<std::uint8_t> buffer(limits.maxAnswerBytes + 1);
    // Counted once, after the last send, so a stream of unwanted datagrams cannot lengthen the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + limits.gather;
    while (outcome.answers.size() < limits.maxAnswers) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd waiting{socket.fd, POLLIN, 0};
      const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return DatagramFailure{osError(errno)};
      if (ready == 0) break;
      sockaddr_storage sender{};
      socklen_t senderLength = sizeof sender;
      const ssize_t got = ::recvfrom(socket.fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&sender), &senderLength);
      if (got < 0) {
        // An ICMP message another host sent back ends nothing: other devices
        // may still answer. Any other error ends the gathering.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNREFUSED ||
            errno == EHOSTUNREACH || errno == ENETUNREACH)
          continue;
        break;
      }
      // With maxAnswerBytes at 100 the buffer holds 101: a 500-byte datagram is cut to 101 and
      // dropped here, while one of exactly 100 passes.
      if (sender.ss_family != AF_INET || static_cast<std::size_t>(got) > limits.maxAnswerBytes) continue;
      const auto* from = reinterpret_cast<const sockaddr_in*>(&sender);
      // Only the port can be matched, because devices reply from their own addresses and not from
      // the broadcast address.
      if (ntohs(from->sin_port) != port) continue;
      const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<std::size_t>(got));
      if (!isAnswer(datagram)) continue;
      // The bytes are copied because the next datagram reuses the buffer. A device that answers
      // twice gives two entries, and both count towards maxAnswers.
      outcome.answers.push_back({ipv4Text(ntohl(from->sin_addr.s_addr)), {datagram.begin(), datagram.end()}});
    }
    return outcome;
  }
};

}  // namespace

DatagramBroadcast& systemDatagramBroadcast() {
  static PosixBroadcast broadcast;
  return broadcast;
}

}  // namespace lindra::system
