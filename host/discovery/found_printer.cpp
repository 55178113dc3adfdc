/*
 * Picks QL model names out of free text and folds the sightings of a search into the rows offered
 * to the user. Merging runs in two passes: the first gathers the facts under each address, keeping
 * the DNS-SD and SNMP names and models apart, and the second chooses between them once everything
 * has been heard. The choice of name and model therefore does not depend on which way of searching
 * reported first.
 */
#include "discovery/found_printer.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

#include "system/socket_address.h"

namespace lindra::discovery {

namespace {

// Changes byte for byte and keeps the length, so a position found in the result is also valid in
// the original text.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Sorts addresses by their number, so 192.0.2.9 comes before 192.0.2.10.
std::tuple<bool, std::uint32_t, std::string> addressOrder(const std::string& address) {
  if (auto numeric = system::parseNumericAddress(address, 0);
      numeric && numeric->storage.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&numeric->storage);
    // The address is stored in network byte order; without ntohl a little-endian machine would
    // sort by the last octet first.
    return {false, ntohl(v4->sin_addr.s_addr), address};
  }
  // Whatever is not numeric IPv4 sorts after the IPv4 addresses, because true is greater than
  // false, and among itself by its text.
  return {true, 0, address};
}

}  // namespace

std::optional<std::string> qlModelIn(std::string_view text) {
  const std::string folded = lower(text);
  for (std::size_t at = folded.find("ql-"); at != std::string::npos; at = folded.find("ql-", at + 1)) {
    // A word of its own: "QL-820NWB", not "XQL-1".
    if (at > 0 && isAlnum(folded[at - 1])) continue;
    std::size_t end = at + 3;
    if (end >= folded.size() || !std::isdigit(static_cast<unsigned char>(folded[end]))) continue;
    while (end < folded.size() && isAlnum(folded[end])) ++end;
    // In "brother ql-1110nwb series" at is 8 and end is 18, which cuts out "ql-1110nwb", raised to
    // capitals below.
    std::string model(text.substr(at, end - at));
    for (char& c : model) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return model;
  }
  return std::nullopt;
}

std::vector<FoundPrinter> mergeSightings(const std::vector<Sighting>& sightings) {
  struct Merged {
    FoundPrinter row;
    bool isQl = false;
    std::string dnsSdName, ownName, dnsSdModel, snmpModel;
  };
  std::map<std::tuple<bool, std::uint32_t, std::string>, Merged> byAddress;
  for (const Sighting& seen : sightings) {
    if (seen.address.empty()) continue;
    Merged& merged = byAddress[addressOrder(seen.address)];
    merged.row.address = seen.address;
    merged.isQl = merged.isQl || seen.isQl;
    if (seen.by == FoundBy::DnsSd) {
      merged.row.byDnsSd = true;
      // The first text that is not empty stays, so a later sighting fills gaps but replaces
      // nothing. The port differs: the last one heard wins.
      if (merged.dnsSdName.empty()) merged.dnsSdName = seen.name;
      if (merged.dnsSdModel.empty()) merged.dnsSdModel = seen.model;
      if (seen.port) merged.row.port = *seen.port;
    } else {
      merged.row.bySnmp = true;
      if (merged.ownName.empty()) merged.ownName = seen.name;
      if (merged.snmpModel.empty()) merged.snmpModel = seen.model;
    }
    if (merged.row.roll.empty()) merged.row.roll = seen.roll;
    if (merged.row.state.empty()) merged.row.state = seen.state;
  }
  std::vector<FoundPrinter> rows;
  for (auto& [order, merged] : byAddress) {
    if (!merged.isQl) continue;
    // Rows are taken in address order, so the highest addresses are the ones left out. Devices
    // that are not QL printers were skipped before this count.
    if (rows.size() == kMaxFoundPrinters) break;
    FoundPrinter row = std::move(merged.row);
    row.model = !merged.snmpModel.empty() ? merged.snmpModel : merged.dnsSdModel;
    // The model must be chosen before the name, which falls back on it.
    row.name = !merged.dnsSdName.empty() ? merged.dnsSdName
               : !merged.ownName.empty() ? merged.ownName
                                         : row.model;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace lindra::discovery
