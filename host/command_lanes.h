#pragma once
// Two command workers: one for the settings file's commands, one for the
// printer's. A save never waits behind a printer that takes its time, and a
// print never waits behind a settings file that cannot be read; within each
// lane, calls still run one at a time in the order they arrive.
#include <chrono>
#include <string_view>

#include "command_queue.h"

namespace lindra {

// How long the end of the program waits for the settings lane: every save
// the page sent before its window closed is written, unless the file system
// itself hangs.
inline constexpr std::chrono::milliseconds kSettingsDrainLimit{10000};
// ...and for the printer lane (a printer that never answers holds one longer).
inline constexpr std::chrono::milliseconds kPrinterDrainLimit{2000};

// load_config and save_config go to the settings lane; everything else to
// the printer's.
bool isSettingsCommand(std::string_view command);

class CommandLanes {
 public:
  void post(std::string_view command, CommandQueue::Job job);

  // Stops taking jobs and waits for both lanes, each at most its limit (the
  // two waits overlap). True when both have finished.
  bool finish(std::chrono::milliseconds settingsLimit = kSettingsDrainLimit,
              std::chrono::milliseconds printerLimit = kPrinterDrainLimit);

 private:
  CommandQueue settings_;
  CommandQueue printer_;
};

}  // namespace lindra
