/*
 * Answers SNMP GetRequests over UDP on loopback from one background thread, which the constructor
 * starts and the destructor stops. The thread waits on the socket and on a wake pipe, reports each
 * datagram to the callback and then decodes and answers it. What it answers, and whether it
 * answers at all, is read from the shared VirtualQl through its locking accessors, so a changed
 * setting applies to the next request. The printer is held by reference and must outlive the
 * responder.
 */
#include "snmp_responder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "snmp/message.h"

namespace lindra::standin {

namespace {

const snmp::Oid kStatusOid = {1, 3, 6, 1, 4, 1, 2435, 3, 3, 9, 1, 6, 1, 0};
const snmp::Oid kDeviceDescriptionOid = {1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 3, 1};
// Used for version 1 only, where a missing object is an error of the whole response; version 2c
// marks the single binding instead.
constexpr std::int64_t kNoSuchName = 2;

snmp::Value octets(std::span<const std::uint8_t> bytes) {
  snmp::Value value;
  value.kind = snmp::Value::Kind::OctetString;
  value.bytes.assign(bytes.begin(), bytes.end());
  return value;
}

snmp::Value octets(std::string_view text) {
  return octets(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

// A constructor that throws gets no destructor call, so every failure after the socket exists
// closes it by hand.
SnmpResponder::SnmpResponder(VirtualQl& printer, const std::string& host, std::uint16_t port,
                             OnRequest onRequest)
    : printer_(printer), onRequest_(std::move(onRequest)) {
  sockaddr_storage address{};
  socklen_t length = 0;
  // Both pointers view the same zeroed storage; only the family that matches the host is filled
  // in.
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1 && (ntohl(v4->sin_addr.s_addr) >> 24) == 127) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
  } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1 &&
             IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
  } else {
    throw std::runtime_error("the stand-in answers SNMP only on loopback, not " + host);
  }
  // Non-blocking because poll can report a datagram that the kernel then discards, for example for
  // a bad checksum; a blocking recvfrom would hang there and miss the wake pipe.
  socket_ = ::socket(address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (socket_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    // The text is taken before close, which may change errno.
    const std::string error = std::strerror(errno);
    ::close(socket_);
    throw std::runtime_error("bind UDP " + host + ":" + std::to_string(port) + ": " + error);
  }
  // With port 0 the kernel chooses the port, so the real number has to be read back from the
  // socket.
  sockaddr_storage bound{};
  socklen_t boundLength = sizeof bound;
  ::getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &boundLength);
  port_ = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                           : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(socket_);
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  // Started last, because run uses the socket and the pipe at once.
  thread_ = std::thread([this] { run(); });
}

SnmpResponder::~SnmpResponder() {
  const char wake = 1;
  // The byte makes the wake pipe readable and so ends the poll. The join must come before the
  // closes, or the thread could still use a closed descriptor.
  [[maybe_unused]] auto ignored = ::write(wakeWrite_, &wake, 1);
  thread_.join();
  ::close(socket_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

void SnmpResponder::run() {
  // Larger than any UDP payload, so no request is cut off.
  std::vector<std::uint8_t> buffer(65536);
  for (;;) {
    pollfd waiting[2] = {{wakeRead_, POLLIN, 0}, {socket_, POLLIN, 0}};
    if (::poll(waiting, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the socket, so a stop wins over datagrams still waiting.
    if (waiting[0].revents != 0) return;
    sockaddr_storage from{};
    socklen_t fromLength = sizeof from;
    const ssize_t got =
        ::recvfrom(socket_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    // The callback is optional, and calling an empty std::function would throw.
    if (got > 0 && onRequest_) onRequest_();
    if (got > 0) answer(buffer.data(), static_cast<std::size_t>(got), &from, fromLength);
  }
}

void SnmpResponder::answer(const std::uint8_t* bytes, std::size_t size, const void* from,
                           unsigned fromLength) {
  auto decoded = snmp::decodeGetRequest(std::span(bytes, size));
  if (!std::holds_alternative<snmp::GetRequest>(decoded)) return;  // not a GetRequest: dropped, as agents do
  const auto& request = std::get<snmp::GetRequest>(decoded);
  const SnmpBehaviour behaviour = printer_.snmpBehaviour();
  // A wrong community gets silence rather than an error, so the asker sees a timeout.
  if (behaviour == SnmpBehaviour::None || request.community != printer_.community()) return;

  snmp::GetResponse response{request.version, request.community, request.requestId, 0, 0, {}};
  // XOR with a nonzero constant gives a different id for any request: 1 becomes 0x5A5B.
  if (behaviour == SnmpBehaviour::WrongId) response.requestId = request.requestId ^ 0x5A5A;
  // Each requested object gets one binding, in the order of the request, whether it is known or
  // not.
  for (std::size_t i = 0; i < request.oids.size(); ++i) {
    const snmp::Oid& oid = request.oids[i];
    snmp::Value value;
    if (oid == kStatusOid) {
      // The false answer shares its first two bytes, 80 20, with a real status and departs from it
      // at the third.
      value = behaviour == SnmpBehaviour::NotStatus ? octets("\x80\x20\x43 not a label printer")
                                                    : octets(printer_.status());
    } else if (oid == kDeviceDescriptionOid) {
      value = octets("Brother QL-820NWB");
    } else if (request.version == snmp::Version::V1) {
      response.errorStatus = kNoSuchName;
      // Error indexes count from 1: if the second object asked for is missing, i is 1 and the
      // index is 2.
      response.errorIndex = static_cast<std::int64_t>(i + 1);
    } else {
      value.kind = snmp::Value::Kind::NoSuchObject;
    }
    response.varBinds.push_back({oid, std::move(value)});
  }
  // The sleep holds the agent's only thread, so later requests wait in the socket and the
  // destructor's join waits for it to end.
  if (behaviour == SnmpBehaviour::Slow) std::this_thread::sleep_for(printer_.slowAnswer());
  const std::vector<std::uint8_t> out = snmp::encodeGetResponse(response);
  ::sendto(socket_, out.data(), out.size(), 0, static_cast<const sockaddr*>(from), fromLength);
}

}  // namespace lindra::standin
