#pragma once
// The command bridge's host side: matches a call against the commands,
// reads the arguments in table order and runs the command.
#include <optional>
#include <string>
#include <string_view>

#include "command_result.h"
#include "product.h"
#include "system/datagram_broadcast.h"
#include "system/files.h"
#include "system/network.h"
#include "system/service_browser.h"

namespace lindra {

// What the commands learn from the running application: its identifier (the
// per-user settings directory's name), the system's files and sockets, and
// what the printer search asks (DNS-SD and the broadcast).
struct AppContext {
  std::string identifier = product::kIdentifier;
  system::Files* files = &system::systemFiles();
  system::Network* network = &system::systemNetwork();
  // Left unset, find_printers says it cannot search: only the running
  // program (and a test that passes its own) reaches the network this way.
  system::ServiceBrowser* services = nullptr;
  system::DatagramBroadcast* broadcast = nullptr;
};

// std::nullopt when the name matches none of the commands (declined).
// argsJson is the JSON text of the arguments object.
std::optional<CommandResult> dispatchCommand(std::string_view command, std::string_view argsJson,
                                             const AppContext& app);

// What the bridge sends back: a declined call becomes
// "Command {command} not found".
CommandResult answerCommandCall(std::string_view command, std::string_view argsJson, const AppContext& app);

}  // namespace lindra
