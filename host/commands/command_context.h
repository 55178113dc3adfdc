#pragma once
// What the commands are given besides their arguments: the run's settings
// file, the running application's identifier (the per-user settings
// directory's name) and the system's files and sockets.
#include <memory>
#include <string>

#include "product.h"
#include "settings/settings_file.h"
#include "system/files.h"
#include "system/network.h"

namespace lindra {

struct AppContext {
  // Made once by runApplication. A context without one (a test's, a fuzz
  // target's) finds the file afresh for each command, in `files`.
  std::shared_ptr<SettingsFile> settings;
  std::string identifier = product::kIdentifier;
  system::Files* files = &system::systemFiles();
  system::Network* network = &system::systemNetwork();
};

}  // namespace lindra
