#pragma once
// The application's identity and its start routine.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "asset_table.h"
#include "commands/dispatch.h"
#include "platform/platform.h"

namespace lindra {

struct AppDescription {
  std::string productName;
  std::string version;
  std::string identifier;  // names the per-user settings directory
  std::vector<platform::WindowSpec> windows;
  std::span<const AssetRow> assets;
  platform::Icon icon;
};

AppDescription describeApplication();

struct LaunchOptions {
  bool automation = false;  // only honoured by builds that allow automation
  // Set only by test builds, to compare drawing with and without the GPU.
  std::optional<platform::GraphicsMode> graphics;
};

// Runs one command call on the calling thread: refuses a call from any other
// document, and turns an exception into a failure answer.
CommandResult runCommandCall(const platform::CommandCall& call, const AppContext& context);

// Sets up the platform, opens the main window and runs the event loop until
// it closes. Returns the process's exit status: 0 after the window closed,
// non-zero after a start-up failure, which is reported on stderr.
int runApplication(platform::Platform& platform, const LaunchOptions& launch);

}  // namespace lindra
