/*
 * Finds out whether the WebView2 runtime can be used and, if not, why. requireWebView2Runtime
 * loads the loader DLL, asks it for the installed version and has olderThanNeeded compare that
 * with kOldestRuntime; an empty optional means the start can go on. The module handle stays in
 * `loader`, which webView2LoaderFunction reads, so functions can be looked up only after that
 * load. A missing or outdated runtime is shown in a dialog as well as returned as text, while a
 * failure to load or recognise the loader is only returned.
 */
#include "platform/win32/webview2_runtime.h"

#include <windows.h>
// After windows.h, which it builds on:
#include <objbase.h>

#include "platform/win32/runtime_version.h"
#include "product.h"
#include "system/win32/win_text.h"

namespace lindra::platform::win32 {

namespace {

// GetAvailableCoreWebView2BrowserVersionString and CompareBrowserVersions of
// WebView2Loader.dll.
using GetVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR browserExecutableFolder, LPWSTR* versionInfo);
using CompareVersions = HRESULT(STDAPICALLTYPE*)(PCWSTR version1, PCWSTR version2, int* result);

// A failed HRESULT in the form the system describes: Win32 codes wrapped in
// an HRESULT are described by their own number.
std::string describe(HRESULT result) {
  const auto code = static_cast<unsigned long>(result);
  // 0x80070002 carries the Win32 facility and is looked up as code 2, file not found; a result of
  // another facility is looked up whole.
  if (HRESULT_FACILITY(result) == FACILITY_WIN32) return system::win32::osError(HRESULT_CODE(result));
  return system::win32::osError(code);
}

// Null until requireWebView2Runtime has loaded the DLL. Nothing here frees the module, so function
// pointers taken from it stay valid.
HMODULE loader = nullptr;

// Blocks until the user closes the box. It has no owner window, so it can be shown before the
// program has one.
void showDialog(const std::wstring& message, const std::wstring& problem) {
  const std::wstring title = system::win32::toWide(product::kName) + L" - WebView2 Runtime " + problem;
  ::MessageBoxW(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// The loader's own comparison where it has one; the same rule otherwise.
bool olderThanNeeded(const std::wstring& version) {
  const auto compare = reinterpret_cast<CompareVersions>(webView2LoaderFunction("CompareBrowserVersions"));
  int order = 0;
  // Both a loader without this export and a call that fails end in the fallback, which overwrites
  // whatever the failed call left in `order`.
  if (compare == nullptr || FAILED(compare(version.c_str(), kOldestRuntime, &order))) {
    order = compareRuntimeVersions(version, kOldestRuntime);
  }
  // Equal versions give 0, so exactly kOldestRuntime is new enough.
  return order < 0;
}

}  // namespace

void* webView2LoaderFunction(const char* name) {
  // Callers see the same null for a loader that is not loaded and for a name it does not export.
  if (loader == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(loader, name));
}

std::wstring missingRuntimeMessage() {
  const std::wstring name = system::win32::toWide(product::kName);
  return name +
         L" cannot start because the Microsoft Edge WebView2 Runtime is missing on this computer.\n\n" +
         name + L" shows its window through the WebView2 Runtime, so the runtime must be installed before " +
         name +
         L" can run. Get the Evergreen WebView2 Runtime from Microsoft at\n"
         L"https://developer.microsoft.com/microsoft-edge/webview2/\n"
         L"install it, and start " +
         name +
         L" again.\n\n"
         L"If the runtime was installed for another user account only, it is not available to this "
         L"account: install it for this account or for all users.";
}

std::wstring outdatedRuntimeMessage(const std::wstring& installed) {
  const std::wstring name = system::win32::toWide(product::kName);
  return name +
         L" needs a newer version of the Microsoft Edge WebView2 Runtime than the one on this computer (" +
         installed + L"; " + name + L" needs " + kOldestRuntime +
         L" or newer).\n\n"
         L"Windows Update normally keeps the runtime current. Otherwise get the Evergreen WebView2 Runtime "
         L"from Microsoft at\n"
         L"https://developer.microsoft.com/microsoft-edge/webview2/\n"
         L"install it, and start " +
         name + L" again.";
}

std::optional<std::string> requireWebView2Runtime() {
  // Only the program's own folder and the system folder are searched.
  loader = ::LoadLibraryExW(L"WebView2Loader.dll", nullptr,
                            LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (loader == nullptr) {
    return "could not load WebView2Loader.dll, which belongs beside lindra.exe: " +
           system::win32::osError(::GetLastError());
  }
  const auto getVersion =
      reinterpret_cast<GetVersion>(webView2LoaderFunction("GetAvailableCoreWebView2BrowserVersionString"));
  if (getVersion == nullptr) {
    // The error code is still the one GetProcAddress set, because webView2LoaderFunction calls
    // nothing after it. Another system call in between could replace it.
    return "WebView2Loader.dll is not a WebView2 loader: " + system::win32::osError(::GetLastError());
  }
  LPWSTR found = nullptr;
  // A null folder asks for the installed runtime instead of a fixed version shipped in a folder.
  const HRESULT result = getVersion(nullptr, &found);
  // Copied before the loader's buffer is freed. A wstring must not be built from null, so no
  // answer becomes an empty string.
  const std::wstring version = found != nullptr ? found : L"";
  ::CoTaskMemFree(found);
  // A call that succeeds without naming a version is treated as a missing runtime.
  if (SUCCEEDED(result) && !version.empty()) {
    if (!olderThanNeeded(version)) return std::nullopt;
    showDialog(outdatedRuntimeMessage(version), L"too old");
    return "the Microsoft Edge WebView2 Runtime " + system::win32::toUtf8(version) +
           " is too old: " + product::kName + " needs " + system::win32::toUtf8(kOldestRuntime) + " or newer";
  }

  showDialog(missingRuntimeMessage(), L"missing");
  std::string reason = "the Microsoft Edge WebView2 Runtime is not installed";
  // Without a failed call there is no error to describe, and the plain sentence stands alone.
  if (FAILED(result)) reason += ": " + describe(result);
  return reason;
}

}  // namespace lindra::platform::win32
