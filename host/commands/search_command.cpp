/*
 * Reads the community, then runs the printer search through the context's two seams and answers
 * with its report as JSON.
 */
#include "commands/search_command.h"

#include <array>
#include <string_view>

#include "discovery/printer_search.h"
#include "json/json_read.h"
#include "print/printer_status.h"

namespace lindra {

CommandResult runFindPrinters(const CommandInput& input, const AppContext& app) {
  discovery::SearchLimits search;
  if (auto refusal =
          readArguments(input, std::array<std::string_view, 1>{"community"}, [&](std::size_t, json::Value v) {
            auto read = json::readString(v, search.community);
            // A value that was not read as a string keeps its own refusal; the community check is
            // for text that was read.
            if (read.error || read.reason) return read;
            if (auto problem = print::communityProblem(search.community)) {
              return json::Outcome::refused(*problem);
            }
            return read;
          })) {
    return CommandResult::failure(*refusal);
  }
  // Comes after the arguments, so a bad community is reported even where searching is impossible.
  if (app.services == nullptr || app.broadcast == nullptr) {
    return CommandResult::failure("This copy of the program cannot search the network.");
  }
  return CommandResult::success(
      discovery::searchReportJson(discovery::searchPrinters(*app.services, *app.broadcast, search)));
}

}  // namespace lindra
