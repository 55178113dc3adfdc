#include "commands/search_command.h"

#include "discovery/printer_search.h"

namespace lindra {

CommandResult runFindPrinters(const CommandInput&, const AppContext& app) {
  if (app.services == nullptr || app.broadcast == nullptr) {
    return CommandResult::failure("This copy of the program cannot search the network.");
  }
  return CommandResult::success(
      discovery::searchReportJson(discovery::searchPrinters(*app.services, *app.broadcast)));
}

}  // namespace lindra
