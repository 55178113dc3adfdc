/*
 * Asks first in v2c and then in v1, and hands each datagram that comes in to matchAnswer, which
 * decodes it and compares it with the request. The first match ends the exchange; a mismatch only
 * leaves its reason behind. That reason is reported if neither try brings a match.
 */
#include "snmp/snmp_get.h"

#include <optional>
#include <random>

namespace lindra::snmp {

namespace {

// Each thread seeds its own generator once, so concurrent calls share no state. Ids run from 1 to
// the largest int32, never zero or negative.
std::int32_t freshRequestId() {
  static thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<std::int32_t>(1, 0x7FFFFFFF)(generator);
}

std::string durationText(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " s";
  return std::to_string(limit.count()) + " ms";
}

}  // namespace

std::variant<GetResponse, std::string> matchAnswer(const GetRequest& request,
                                                   std::span<const std::uint8_t> answer) {
  auto decoded = decodeGetResponse(answer);
  if (auto* reason = std::get_if<std::string>(&decoded)) return *reason;
  auto& response = std::get<GetResponse>(decoded);
  // These three checks come before the error status, so an error answer too must belong to this
  // request before it is believed.
  if (response.version != request.version) return std::string("it is of another SNMP version");
  if (response.community != request.community) return std::string("it names another community");
  if (response.requestId != request.requestId) return std::string("its request id is not the one sent");
  // An error answer may leave its variables out; a good one names each asked.
  if (response.errorStatus != 0) return response;
  if (response.varBinds.size() != request.oids.size()) {
    return "it holds " + std::to_string(response.varBinds.size()) + " variables for " +
           std::to_string(request.oids.size()) + " asked";
  }
  // snmpGet returns values without their names, so position is all that ties a value to its OID.
  for (std::size_t i = 0; i < request.oids.size(); ++i) {
    if (response.varBinds[i].name != request.oids[i]) {
      return "it names " + oidText(response.varBinds[i].name) + " where " + oidText(request.oids[i]) +
             " was asked";
    }
  }
  return response;
}

std::variant<std::vector<Value>, std::string> snmpGet(system::Network& network, std::string_view host,
                                                      std::uint16_t port, std::string_view community,
                                                      const std::vector<Oid>& oids, const GetLimits& limits) {
  std::optional<std::string> ignored;
  for (const Version version : {Version::V2c, Version::V1}) {
    GetRequest request{version, std::string(community), freshRequestId(), oids};
    const std::vector<std::uint8_t> bytes = encodeGetRequest(request);
    std::optional<GetResponse> response;
    auto exchanged =
        network.exchangeDatagram(host, port, bytes, limits.perTry, [&](std::span<const std::uint8_t> answer) {
          auto matched = matchAnswer(request, answer);
          if (auto* reason = std::get_if<std::string>(&matched)) {
            ignored = *reason;
            // Refusing keeps the exchange waiting, so a stray datagram does not use up the try.
            return false;
          }
          response = std::move(std::get<GetResponse>(matched));
          return true;
        });
    // A failure to exchange ends the call at once; only silence leads on to the v1 try.
    if (auto* failure = std::get_if<system::DatagramFailure>(&exchanged)) return failure->error;
    if (std::holds_alternative<system::NoAnswer>(exchanged) || !response) continue;
    if (response->errorStatus != 0) {
      return "the printer's SNMP service answered " + errorStatusName(response->errorStatus);
    }
    std::vector<Value> values;
    values.reserve(response->varBinds.size());
    for (auto& binding : response->varBinds) values.push_back(std::move(binding.value));
    return values;
  }
  // Both tries have run out here, so the time is their sum: 500 ms each gives "1 s", 750 ms each
  // "1500 ms".
  std::string why = "no SNMP answer within " + durationText(limits.perTry * 2);
  if (ignored) why += " (an answer was ignored: " + *ignored + ")";
  return why;
}

}  // namespace lindra::snmp
