#pragma once
// What the commands are given besides their arguments: the run's settings
// file, the running application's identifier (the per-user settings
// directory's name), the system's files and sockets, and what the printer
// search asks (DNS-SD and the broadcast).
#include <memory>
#include <string>

#include "product.h"
#include "settings/settings_file.h"
#include "system/datagram_broadcast.h"
#include "system/files.h"
#include "system/network.h"
#include "system/service_browser.h"

namespace lindra {

struct AppContext {
  // Made once by runApplication. A context without one (a test's, a fuzz
  // target's) finds the file afresh for each command, in `files`.
  std::shared_ptr<SettingsFile> settings;
  std::string identifier = product::kIdentifier;
  system::Files* files = &system::systemFiles();
  system::Network* network = &system::systemNetwork();
  // Left unset, find_printers says it cannot search: only the running
  // program (and a test that passes its own) reaches the network this way.
  system::ServiceBrowser* services = nullptr;
  system::DatagramBroadcast* broadcast = nullptr;
};

}  // namespace lindra
