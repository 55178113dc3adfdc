// Process entry: hands control to runApplication on the GTK/WebKitGTK backend.
#include <cstring>

#include "app.h"
#include "platform/graphics_mode.h"
#include "platform/gtk/gtk_platform.h"

int main(int argc, char** argv) {
  lindra::LaunchOptions launch;
#if defined(LINDRA_AUTOMATION) && LINDRA_AUTOMATION
  // WebDriver starts the program with "--automation"; tests may add
  // "--graphics=gpu" or "--graphics=software" to compare the two ways of drawing.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) launch.automation = true;
    if (auto graphics = lindra::platform::parseGraphicsOption(argv[i])) launch.graphics = graphics;
  }
#else
  (void)argc;
  (void)argv;
#endif
  auto platform = lindra::platform::createGtkPlatform();
  return lindra::runApplication(*platform, launch);
}
