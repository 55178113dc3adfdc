#pragma once
// Two command workers: one for the settings file's commands, one for the
// printer's. A save never waits behind a printer that takes its time, and a
// print never waits behind a settings file that cannot be read; within each
// lane, calls still run one at a time in the order they arrive.
#include <chrono>

#include "commands/command_queue.h"
#include "commands/command_table.h"

namespace lindra {

// How long the end of the program waits for the settings lane: every save
// the page sent before its window closed is written, unless the file system
// itself hangs.
inline constexpr std::chrono::milliseconds kSettingsDrainLimit{10000};
// ...and for the printer lane (a printer that never answers holds one longer).
inline constexpr std::chrono::milliseconds kPrinterDrainLimit{2000};

class CommandLanes {
 public:
  // Queues the job on the lane of its command's row.
  void post(Lane lane, CommandQueue::Job job);

  // Stops taking jobs and waits for both lanes, each at most its limit (the
  // two waits overlap). True when both have finished.
  bool finish(std::chrono::milliseconds settingsLimit = kSettingsDrainLimit,
              std::chrono::milliseconds printerLimit = kPrinterDrainLimit);

 private:
  CommandQueue settings_;
  CommandQueue printer_;
};

}  // namespace lindra
