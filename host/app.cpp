#include "app.h"

#include <iostream>

#include "assets.h"
#include "dispatch.h"
#include "platform/app_icon.h"
#include "platform/bridge_script.h"
#include "platform/origin.h"

namespace lindra {

AppDescription describeApplication() {
  AppDescription app;
  app.productName = "Lindra";
  app.version = "0.1.0";
  app.identifier = "com.varnel.ql820";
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
  const AppContext context{app.identifier};

  platform::Services services;
  services.identifier = app.identifier;
  services.serveAsset = [assets = app.assets](std::string_view path) { return lookupAsset(path, assets); };
  services.handleCall = [context](std::string_view documentUri, std::string_view command,
                                  std::string_view argsJson) {
    if (!platform::isAppUri(documentUri)) return CommandResult::failure(platform::kForeignCallerMessage);
    return answerCommandCall(command, argsJson, context);
  };
  services.bridgeScript = platform::bridgeScript();
  services.automation = launch.automation;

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
  return 0;
}

}  // namespace lindra
