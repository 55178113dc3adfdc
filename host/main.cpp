// Process entry: hands control to runApplication on this system's backend
// (GTK/WebKitGTK, or a Win32 window with WebView2).
#include <cstring>

#include "app.h"
#ifdef _WIN32
#include <windows.h>

#include "platform/win32/win32_platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  auto platform = lindra::platform::createWin32Platform();
  return lindra::runApplication(*platform, lindra::LaunchOptions{});
}
#else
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
#endif
