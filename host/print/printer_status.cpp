/*
 * Turns one SNMP GET for two objects into a PrinterStatus, or into a phrase saying why there is
 * none. readPrinterStatus leaves at the first obstacle: no usable answer, no status object, a
 * wrong type, or bytes that do not decode. A missing description is no obstacle. communityProblem
 * is not called from there, so a caller who wants its phrase has to ask first.
 */
#include "print/printer_status.h"

#include <vector>

namespace lindra::print {

std::optional<std::string> communityProblem(std::string_view community) {
  // Exactly 255 bytes pass, and so does an empty community. The 255 in the text is written out and
  // must follow kMaxCommunityBytes.
  if (community.size() > snmp::kMaxCommunityBytes) {
    return "the SNMP community has " + std::to_string(community.size()) + " bytes, more than 255";
  }
  for (const char c : community) {
    // Where char is signed, the UTF-8 byte 0xC3 would be -61 and count as a control character; as
    // unsigned it is 195 and passes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::string("the SNMP community holds a control character");
  }
  return std::nullopt;
}

std::variant<PrinterStatus, std::string> readPrinterStatus(system::Network& network, std::string_view host,
                                                           std::uint16_t port, std::string_view community,
                                                           const snmp::GetLimits& limits) {
  // This order fixes the indexes below: values[0] is the status, values[1] the description.
  const std::vector<snmp::Oid> oids = {kQlStatusOid, kDeviceDescriptionOid};
  auto got = snmp::snmpGet(network, host, port, community, oids, limits);
  if (auto* why = std::get_if<std::string>(&got)) return *why;
  const auto& values = std::get<std::vector<snmp::Value>>(got);
  const snmp::Value& statusValue = values[0];
  // The device answered but lacks the object, which gets its own phrase, apart from a value of the
  // wrong type.
  if (statusValue.kind == snmp::Value::Kind::NoSuchObject ||
      statusValue.kind == snmp::Value::Kind::NoSuchInstance ||
      statusValue.kind == snmp::Value::Kind::EndOfMibView) {
    return std::string("the device does not offer a QL printer's status");
  }
  if (statusValue.kind != snmp::Value::Kind::OctetString) return std::string("not a QL printer's status");
  auto decoded = decodeQlStatus(statusValue.bytes);
  if (auto* why = std::get_if<std::string>(&decoded)) return *why;

  PrinterStatus result;
  result.status = std::move(std::get<QlStatus>(decoded));
  // Reads the roll from result, as decoded has been moved from.
  result.match = matchLoadedRoll(result.status.roll);
  if (values[1].kind == snmp::Value::Kind::OctetString) {
    // Shown as text: only printable ASCII is kept.
    for (const std::uint8_t byte : values[1].bytes) {
      // Other bytes are dropped, not replaced: 0x51 0x4C 0x00 gives "QL".
      if (byte >= 0x20 && byte < 0x7F) result.description += static_cast<char>(byte);
    }
  }
  return result;
}

}  // namespace lindra::print
