#include "platform/gtk/graphics.h"

#include <glib.h>

#include <optional>
#include <string>

namespace lindra::platform {
namespace {

// GDK reads GDK_GL once, while it sets up the display.
constexpr const char* kGdkGl = "GDK_GL";
std::optional<std::string> savedGdkGl;
bool gdkGlChanged = false;

}  // namespace

void prepareGraphics(GraphicsMode mode) {
  if (mode != GraphicsMode::Software) return;
  if (const char* value = g_getenv(kGdkGl)) savedGdkGl = value;
  g_setenv(kGdkGl, "disable", TRUE);
  gdkGlChanged = true;
}

void finishGraphicsSetup() {
  if (!gdkGlChanged) return;
  if (savedGdkGl) {
    g_setenv(kGdkGl, savedGdkGl->c_str(), TRUE);
  } else {
    g_unsetenv(kGdkGl);
  }
  gdkGlChanged = false;
}

void applyGraphicsMode(WebKitSettings* settings, GraphicsMode mode) {
  // With a GPU the view keeps WebKit's own default.
  if (mode == GraphicsMode::Software)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace lindra::platform
