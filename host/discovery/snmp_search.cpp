/*
 * Builds the three-object query and turns each answer to it into a Sighting. The order of the
 * object identifiers in the request ties the two halves together: the reader takes description,
 * name and status from positions 0, 1 and 2. The description gives a first model, which a status
 * that decodes may overrule while adding roll and state.
 */
#include "discovery/snmp_search.h"

#include <variant>

#include "discovery/network_text.h"
#include "print/printer_status.h"
#include "print/ql_status.h"
#include "snmp/snmp_get.h"

namespace lindra::discovery {

namespace {

// A value of another kind gives empty text, so an oddly typed object leaves its field blank
// instead of spoiling the sighting.
std::string textOf(const snmp::Value& value) {
  if (value.kind != snmp::Value::Kind::OctetString) return {};
  return networkText(std::string(value.bytes.begin(), value.bytes.end()));
}

std::string join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : ", ") + word;
  return out;
}

// "ready", "printing", or what is wrong, as the status tells.
std::string stateText(const print::QlStatus& status) {
  // The first match wins: errors hide printing, and printing hides the busy reasons.
  if (!status.errors.empty()) return join(status.errors);
  if (status.printing) return "printing";
  if (!status.busy.empty()) return join(status.busy);
  return "ready";
}

}  // namespace

snmp::GetRequest searchRequest(std::int32_t requestId, std::string community) {
  return {snmp::Version::V1,
          std::move(community),
          requestId,
          {print::kDeviceDescriptionOid, kSystemNameOid, print::kQlStatusOid}};
}

std::optional<Sighting> snmpSighting(const snmp::GetRequest& request, const std::string& from,
                                     std::span<const std::uint8_t> answer) {
  auto matched = snmp::matchAnswer(request, answer);
  if (std::holds_alternative<std::string>(matched)) return std::nullopt;
  const snmp::GetResponse& response = std::get<snmp::GetResponse>(matched);
  Sighting seen;
  seen.by = FoundBy::Snmp;
  seen.address = from;
  // Bindings are indexed only after this return, so an error answer yields just the address and
  // FoundBy.
  if (response.errorStatus != 0) return seen;
  const std::string description = textOf(response.varBinds[0].value);
  seen.name = textOf(response.varBinds[1].value);
  const std::optional<std::string> describedModel = qlModelIn(description);
  seen.model = describedModel ? *describedModel : description;
  seen.isQl = describedModel.has_value();
  const snmp::Value& statusValue = response.varBinds[2].value;
  if (statusValue.kind == snmp::Value::Kind::OctetString) {
    auto decoded = print::decodeQlStatus(statusValue.bytes);
    // A status that does not decode leaves the model and isQl from the description untouched.
    if (auto* status = std::get_if<print::QlStatus>(&decoded)) {
      seen.isQl = true;
      // The status knows the models it names; the description names the rest.
      if (!describedModel || status->model.rfind("QL-", 0) == 0) seen.model = status->model;
      seen.roll = print::rollName(status->roll);
      seen.state = stateText(*status);
    }
  }
  return seen;
}

}  // namespace lindra::discovery
