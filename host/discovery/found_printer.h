#pragma once
// What a search heard of one device, and the list offered to the user: one
// row per QL printer, merged by address, whichever ways it was found.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lindra::discovery {

// The raw print port a printer found without DNS-SD is taken to have.
inline constexpr std::uint16_t kRawPrintPort = 9100;
// No more rows than this are offered.
inline constexpr std::size_t kMaxFoundPrinters = 64;

enum class FoundBy { DnsSd, Snmp };

// One device as one way of searching saw it. Every text is already network
// text (discovery/network_text.h).
struct Sighting {
  FoundBy by = FoundBy::DnsSd;
  std::string address;  // numeric IPv4 address
  std::optional<std::uint16_t> port;
  std::string name;   // the DNS-SD instance name, or the name the device gives itself
  std::string model;  // "QL-820NWB", or the device's own description
  bool isQl = false;  // the device said it is a QL printer
  std::string roll;   // the loaded roll, where the status told
  std::string state;  // "ready", "cover open", ..., where the status told
};

struct FoundPrinter {
  std::string name;
  std::string model;
  std::string address;
  std::uint16_t port = kRawPrintPort;
  std::string roll;
  std::string state;
  bool byDnsSd = false;
  bool bySnmp = false;
};

// The QL model a text names ("QL-820NWB" in "Brother QL-820NWB"), or
// nothing.
std::optional<std::string> qlModelIn(std::string_view text);

// One row per address, in order of address; a device is offered when any
// way of finding it said it is a QL printer. The name is the DNS-SD
// instance name, else the device's own name, else the model; the model and
// the roll come from the printer's status where it answered, the port from
// DNS-SD, else kRawPrintPort.
std::vector<FoundPrinter> mergeSightings(const std::vector<Sighting>& sightings);

}  // namespace lindra::discovery
