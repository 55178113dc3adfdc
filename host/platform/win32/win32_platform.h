#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace lindra::platform {

// What a build for checking the program on a real machine adds; the product
// itself uses none of it.
struct Win32Extras {
  std::wstring dataFolder;  // the web view's data folder; empty: the user's own
  // Called once the web view exists and loads its page, with the window
  // (HWND) and the view (ICoreWebView2*).
  std::function<void(void* window, void* view)> viewReady;
};

// The Win32 window with a WebView2 web view.
std::unique_ptr<Platform> createWin32Platform(Win32Extras extras = {});

}  // namespace lindra::platform
