#include "app.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <variant>

#include "assets.h"
#include "commands/command_lanes.h"
#include "commands/command_table.h"
#include "commands/dispatch.h"
#include "platform/app_icon.h"
#include "platform/bridge_script.h"
#include "platform/origin.h"
#include "product.h"
#include "settings/settings_file.h"

namespace lindra {

CommandResult runCommandCall(const platform::CommandCall& call, const AppContext& context) {
  // Checked before argsJson() is called, so a foreign document's arguments are not even asked for.
  if (!platform::isAppUri(call.documentUri)) return CommandResult::failure(platform::kForeignCallerMessage);
  // The queue's worker has no handler around a job, so an exception escaping from the command
  // would terminate the process.
  try {
    return answerCommandCall(call.command, call.argsJson(), context);
  } catch (const std::exception& error) {
    return CommandResult::failure(std::string("command ") + call.command + " failed: " + error.what());
  }
}

AppDescription describeApplication() {
  AppDescription app;
  app.productName = product::kName;
  app.version = product::kVersion;
  app.identifier = product::kIdentifier;
  app.assets = assetTable();
  app.icon = platform::applicationIcon();
  platform::WindowSpec main;
  main.label = "main";
  main.title = app.productName;
  main.startPage = "index.html";
  main.width = 1220;
  main.height = 780;
  main.minWidth = 1040;
  main.minHeight = 680;
  main.icon = app.icon;
  app.windows.push_back(main);
  return app;
}

int runApplication(platform::Platform& platform, const LaunchOptions& launch) {
  const AppDescription app = describeApplication();
  AppContext context;
  context.identifier = app.identifier;
  // Found once: the running-copy check below and every file command use it.
  context.settings = std::make_shared<SettingsFile>(system::systemFiles(), app.identifier);

  platform::Services services;
  services.identifier = app.identifier;
  services.serveAsset = [assets = app.assets](std::string_view path) { return lookupAsset(path, assets); };
  // Commands run off the window's thread, so it keeps painting while a
  // printer takes its time to answer; the settings file's commands on a lane
  // of their own, so no save waits behind the printer.
  CommandLanes commands;
  services.handleCall = [&commands, context](platform::CommandCall call, platform::Reply reply) {
    const CommandRow* row = findCommand(call.command);
    // A name without a row runs nothing; its refusal keeps its turn among the
    // calls that are not the settings file's.
    const Lane lane = row != nullptr ? row->lane : Lane::printer;
    commands.post(lane, [context, call = std::move(call), reply = std::move(reply)] {
      reply(runCommandCall(call, context));
    });
  };
  services.bridgeScript = platform::bridgeScript();
  services.automation = launch.automation;
  services.graphics = launch.graphics;

  // One copy runs per settings file: a second start shows the running window.
  if (const auto* path = std::get_if<std::filesystem::path>(&context.settings->place())) {
    const platform::InstanceClaim claim = platform.claimInstance(*path);
    if (!claim.problem.empty())
      std::cerr << app.productName << " could not check for a running copy: " << claim.problem << std::endl;
    if (claim.outcome == platform::InstanceClaim::Outcome::handedOver) return 0;
  }

  if (auto failure = platform.start(services)) {
    std::cerr << "error while running " << app.productName << ": " << *failure << std::endl;
    return 1;
  }
  for (const auto& window : app.windows) {
    if (auto failure = platform.openWindow(window)) {
      std::cerr << app.productName << " could not open its window: " << *failure << std::endl;
      return 1;
    }
  }
  platform.run();
  // A save sent as the window closed may still be on its way to the file.
  commands.finish();
  return 0;
}

}  // namespace lindra
