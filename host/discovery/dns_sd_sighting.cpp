#include "discovery/dns_sd_sighting.h"

#include <cctype>
#include <optional>

#include "discovery/network_text.h"

namespace lindra::discovery {

namespace {

std::string txtValue(const system::ResolvedService& service, std::string_view key) {
  for (const auto& [name, value] : service.txt) {
    // DNS-SD keys are compared case-insensitively.
    if (name.size() != key.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(name[i])) ==
             std::tolower(static_cast<unsigned char>(key[i]));
    }
    if (same) return networkText(value);
  }
  return {};
}

}  // namespace

Sighting dnsSdSighting(const system::ResolvedService& service) {
  Sighting seen;
  seen.by = FoundBy::DnsSd;
  seen.address = networkText(service.address);
  seen.port = service.port;
  seen.name = networkText(service.instanceName);
  const std::string ty = txtValue(service, "ty");
  const std::string product = txtValue(service, "product");
  const std::string maker = txtValue(service, "usb_MFG");
  const std::string usbModel = txtValue(service, "usb_MDL");
  // Joined, the two keys are held to the limit as one text.
  const std::string usbName = maker.empty()      ? usbModel
                              : usbModel.empty() ? maker
                                                 : networkText(maker + " " + usbModel);
  // The first text that names a QL model gives it; otherwise the first
  // text there is, so the row still says what the device calls itself.
  const std::string& instanceName = seen.name;
  for (const std::string* text : {&ty, &product, &usbName, &instanceName}) {
    if (auto model = qlModelIn(*text)) {
      seen.model = *model;
      seen.isQl = true;
      return seen;
    }
  }
  for (const std::string* text : {&ty, &product, &usbName}) {
    if (!text->empty()) {
      seen.model = *text;
      break;
    }
  }
  return seen;
}

}  // namespace lindra::discovery
