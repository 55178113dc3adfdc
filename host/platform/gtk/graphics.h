#pragma once
// Puts the chosen graphics mode into effect for GTK and WebKitGTK.
#include <webkit2/webkit2.h>

#include "platform/graphics_mode.h"

namespace lindra::platform {

// Call before gtk_init: in software mode GDK creates no GL context of its own.
void prepareGraphics(GraphicsMode mode);

// Call once GTK is set up: puts back what prepareGraphics changed, so that
// processes started later (the web view's) see the environment as it was.
void finishGraphicsSetup();

// In software mode the web view paints without GL (no accelerated compositing);
// with a GPU it keeps WebKit's default.
void applyGraphicsMode(WebKitSettings* settings, GraphicsMode mode);

}  // namespace lindra::platform
