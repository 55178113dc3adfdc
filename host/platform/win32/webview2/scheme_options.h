#pragma once
// The environment options that register the private scheme as a secure
// custom scheme, written without WRL (which MinGW lacks).
#include <windows.h>
// After windows.h, which it builds on:
#include <WebView2.h>

namespace lindra::platform::win32 {

// A new options object holding one reference.
ICoreWebView2EnvironmentOptions* makeEnvironmentOptions();

}  // namespace lindra::platform::win32
