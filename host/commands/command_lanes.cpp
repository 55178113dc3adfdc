#include "commands/command_lanes.h"

#include <algorithm>
#include <utility>

namespace lindra {

void CommandLanes::post(Lane lane, CommandQueue::Job job) {
  (lane == Lane::settings ? settings_ : printer_).post(std::move(job));
}

bool CommandLanes::finish(std::chrono::milliseconds settingsLimit, std::chrono::milliseconds printerLimit) {
  const auto started = std::chrono::steady_clock::now();
  const bool settingsDone = settings_.finish(settingsLimit);
  // The printer lane kept running meanwhile: it gets what is left of its own limit.
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  const bool printerDone = printer_.finish(std::max(std::chrono::milliseconds(0), printerLimit - spent));
  return settingsDone && printerDone;
}

}  // namespace lindra
