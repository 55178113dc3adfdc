#pragma once
// The virtual printer's SNMP agent: a UDP port of its own on loopback that
// answers GetRequests for the maker's status object and hrDeviceDescr from
// the virtual printer's state, or misbehaves as that state says.
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "virtual_ql.h"

namespace lindra::standin {

class SnmpResponder {
 public:
  // Called on the agent's thread for each datagram received, before it is answered.
  using OnRequest = std::function<void()>;

  // Starts answering at once on host:port (0: any free port); throws
  // std::runtime_error when it cannot bind.
  SnmpResponder(VirtualQl& printer, const std::string& host, std::uint16_t port = 0,
                OnRequest onRequest = {});
  ~SnmpResponder();
  SnmpResponder(const SnmpResponder&) = delete;
  SnmpResponder& operator=(const SnmpResponder&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  void run();
  void answer(const std::uint8_t* bytes, std::size_t size, const void* from, unsigned fromLength);

  VirtualQl& printer_;
  OnRequest onRequest_;
  int socket_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace lindra::standin
