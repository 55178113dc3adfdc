#pragma once
// What the commands are given besides their arguments: the running
// application's identifier (the per-user settings directory's name) and the
// system's files and sockets.
#include <string>

#include "product.h"
#include "system/files.h"
#include "system/network.h"

namespace lindra {

struct AppContext {
  std::string identifier = product::kIdentifier;
  system::Files* files = &system::systemFiles();
  system::Network* network = &system::systemNetwork();
};

}  // namespace lindra
