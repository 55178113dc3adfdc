#pragma once
// What a resolved DNS-SD service says of its device. Each TXT key that names
// the model (ty, product, usb_MFG with usb_MDL) is optional; the instance
// name is the last place a model is looked for.
#include "discovery/found_printer.h"
#include "system/service_browser.h"

namespace lindra::discovery {

// The service type that a network printer's raw print port is advertised as.
inline constexpr std::string_view kRawPrintService = "_pdl-datastream._tcp";

Sighting dnsSdSighting(const system::ResolvedService& service);

}  // namespace lindra::discovery
