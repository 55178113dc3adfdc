// Fuzzes what the printer search reads from the network: an SNMP answer to
// the broadcast query and a DNS-SD record's texts. Whatever comes in, every
// text that reaches the list is valid UTF-8 without control characters, and
// the texts the network names (name, model, address) are at most 128
// characters (roll and state are the program's own words for status bits);
// nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "discovery/dns_sd_sighting.h"
#include "discovery/network_text.h"
#include "discovery/snmp_search.h"

namespace {

// Valid UTF-8, no C0/C1 control, at most `limit` characters.
void checkShown(const std::string& text, std::size_t limit = lindra::discovery::kMaxNetworkTextChars) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80         ? 1
                         : (lead >> 5) == 6  ? 2
                         : (lead >> 4) == 14 ? 3
                         : (lead >> 3) == 30 ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) std::abort();
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) std::abort();
    }
    if (length == 1 && (lead < 0x20 || lead == 0x7F)) std::abort();
    if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) std::abort();  // C1
    i += length;
    ++characters;
  }
  if (characters > limit) std::abort();
}

void checkSighting(const lindra::discovery::Sighting& seen) {
  for (const std::string* text : {&seen.address, &seen.name, &seen.model}) checkShown(*text);
  // Sixteen status bits in words at most.
  for (const std::string* text : {&seen.roll, &seen.state}) checkShown(*text, 1024);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkShown(lindra::discovery::networkText(text));

  const lindra::snmp::GetRequest request = lindra::discovery::searchRequest(1);
  if (auto seen = lindra::discovery::snmpSighting(request, "192.0.2.10", bytes)) checkSighting(*seen);

  // The same bytes as a DNS-SD record: name, then TXT entries cut at zero bytes.
  lindra::system::ResolvedService service;
  service.address = "192.0.2.10";
  service.port = 9100;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i != text.size() && text[i] != '\0') continue;
    const std::string_view part = text.substr(start, i - start);
    if (service.instanceName.empty()) {
      service.instanceName = std::string(part);
    } else {
      const auto equals = part.find('=');
      service.txt.emplace_back(std::string(part.substr(0, equals)),
                               equals == std::string_view::npos ? "" : std::string(part.substr(equals + 1)));
    }
    start = i + 1;
  }
  checkSighting(lindra::discovery::dnsSdSighting(service));
  return 0;
}
