#pragma once
#include <windows.h>
// After windows.h, which it builds on:
#include <WebView2.h>

namespace lindra::platform::win32 {

// Keeps every frame of the view on the program's own origin: navigations
// elsewhere are cancelled and new windows refused, so the command channel only
// ever serves the program's own document.
void guardNavigation(ICoreWebView2* view);

}  // namespace lindra::platform::win32
