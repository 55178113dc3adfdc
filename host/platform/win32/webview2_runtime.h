#pragma once
// Finding the WebView2 runtime through the loader beside the executable.
#include <optional>
#include <string>

namespace lindra::platform::win32 {

// Nothing when a WebView2 runtime is installed; otherwise the reason, after
// the missing-runtime dialog has been shown and closed by the user.
std::optional<std::string> requireWebView2Runtime();

// A function of the WebView2 loader loaded by requireWebView2Runtime, or null.
void* webView2LoaderFunction(const char* name);

// The text of the missing-runtime dialog.
std::wstring missingRuntimeMessage();

// The text of the dialog for a runtime older than the program needs.
std::wstring outdatedRuntimeMessage(const std::wstring& installed);

}  // namespace lindra::platform::win32
