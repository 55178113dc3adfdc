#pragma once
// The SNMP half of the search: one v1 GET of the device's description, its
// name and the QL status object, broadcast; and what each answer says of its
// device.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "discovery/found_printer.h"
#include "snmp/message.h"

namespace lindra::discovery {

// sysName.0
inline const snmp::Oid kSystemNameOid = {1, 3, 6, 1, 2, 1, 1, 5, 0};

// The GET that is broadcast: v1 (every agent answers it), community "public".
snmp::GetRequest searchRequest(std::int32_t requestId, std::string community = "public");

// What an answer from `from` to `request` says of its device; std::nullopt
// when the bytes are no answer to it. A device that answers with an error
// (a v1 agent without the QL status object answers noSuchName) is seen, but
// not as a QL printer.
std::optional<Sighting> snmpSighting(const snmp::GetRequest& request, const std::string& from,
                                     std::span<const std::uint8_t> answer);

}  // namespace lindra::discovery
