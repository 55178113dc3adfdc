// Fuzzes what a printer's SNMP answer goes through: the GetResponse decoder,
// the check against the request sent, and the QL status decoder on every
// string it holds (and on the raw bytes). Each must take the bytes or give a
// one-line reason, never crash or read outside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <variant>

#include "print/loaded_roll.h"
#include "print/printer_status.h"
#include "print/ql_status.h"
#include "snmp/message.h"
#include "snmp/snmp_get.h"

namespace {

void checkReason(const std::string& reason) {
  if (reason.empty() || reason.find('\n') != std::string::npos) std::abort();
}

void decodeStatus(std::span<const std::uint8_t> bytes) {
  auto status = lindra::print::decodeQlStatus(bytes);
  if (auto* why = std::get_if<std::string>(&status)) {
    checkReason(*why);
    return;
  }
  const auto& decoded = std::get<lindra::print::QlStatus>(status);
  (void)lindra::print::rollName(decoded.roll);
  (void)lindra::print::matchLoadedRoll(decoded.roll);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  decodeStatus(bytes);
  const lindra::snmp::GetRequest request{lindra::snmp::Version::V2c,
                                         "public",
                                         1,
                                         {lindra::print::kQlStatusOid, lindra::print::kDeviceDescriptionOid}};
  auto matched = lindra::snmp::matchAnswer(request, bytes);
  if (auto* why = std::get_if<std::string>(&matched)) checkReason(*why);
  auto decoded = lindra::snmp::decodeGetResponse(bytes);
  if (auto* why = std::get_if<std::string>(&decoded)) {
    checkReason(*why);
    return 0;
  }
  for (const auto& binding : std::get<lindra::snmp::GetResponse>(decoded).varBinds) {
    if (binding.value.kind == lindra::snmp::Value::Kind::OctetString) decodeStatus(binding.value.bytes);
  }
  return 0;
}
