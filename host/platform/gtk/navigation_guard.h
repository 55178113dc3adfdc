#pragma once
#include <webkit2/webkit2.h>

namespace lindra::platform {

// Keeps every frame of the view on the program's own origin: navigations
// elsewhere and new windows are refused, so the command channel only ever
// serves the program's own document.
void guardNavigation(WebKitWebView* view);

}  // namespace lindra::platform
