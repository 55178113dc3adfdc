#pragma once
// Reads a QL printer's status over SNMP: the maker's status object (the
// 32-byte status) and the device's description, in one GET.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "print/loaded_roll.h"
#include "print/ql_status.h"
#include "snmp/ber.h"
#include "snmp/snmp_get.h"
#include "system/network.h"

namespace lindra::print {

// The maker's status object for the QL-810W, QL-820NWB and QL-1110NWB.
inline const snmp::Oid kQlStatusOid = {1, 3, 6, 1, 4, 1, 2435, 3, 3, 9, 1, 6, 1, 0};
// hrDeviceDescr.1: the device's own name for itself.
inline const snmp::Oid kDeviceDescriptionOid = {1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 3, 1};

struct PrinterStatus {
  QlStatus status;
  RollMatch match;
  std::string description;  // hrDeviceDescr, empty when the printer gave none
};

// Why a community cannot be sent ("the SNMP community has 256 bytes, more
// than 255"), or nothing.
std::optional<std::string> communityProblem(std::string_view community);

// The status, or why it is unavailable, in a phrase ("no SNMP answer
// within 1 s", "not a QL printer's status").
std::variant<PrinterStatus, std::string> readPrinterStatus(system::Network& network, std::string_view host,
                                                           std::uint16_t port, std::string_view community,
                                                           const snmp::GetLimits& limits = {});

}  // namespace lindra::print
