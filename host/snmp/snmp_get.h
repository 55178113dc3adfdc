#pragma once
// One SNMP GET of several variables: a v2c request, then, when nothing
// answered it, a v1 request, each waited for at most its limit. Only an
// answer from the address and port asked, with the version, community and
// request id sent and the variables asked in their order, is taken.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "snmp/message.h"
#include "system/network.h"

namespace lindra::snmp {

inline constexpr std::uint16_t kSnmpPort = 161;

struct GetLimits {
  std::chrono::milliseconds perTry{500};
};

// The values, in the order of `oids`, or why there are none, in a phrase
// ("no SNMP answer within 1 s").
std::variant<std::vector<Value>, std::string> snmpGet(system::Network& network, std::string_view host,
                                                      std::uint16_t port, std::string_view community,
                                                      const std::vector<Oid>& oids,
                                                      const GetLimits& limits = {});

// Whether `answer` is the answer to `request`; when not, why not.
std::variant<GetResponse, std::string> matchAnswer(const GetRequest& request,
                                                   std::span<const std::uint8_t> answer);

}  // namespace lindra::snmp
