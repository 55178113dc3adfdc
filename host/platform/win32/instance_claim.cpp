#include "platform/win32/instance_claim.h"

#include <functional>
#include <string>
#include <string_view>

#include "product.h"
#include "system/win32/win_text.h"

namespace lindra::platform::win32 {
namespace {

struct Search {
  std::size_t key;
  HWND found;
};

BOOL CALLBACK findRunningWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t className[64] = {};
  ::GetClassNameW(window, className, 64);
  if (std::wstring_view(className) != kWindowClass) return TRUE;
  if (reinterpret_cast<std::size_t>(::GetPropW(window, kInstanceProperty)) != search->key) return TRUE;
  search->found = window;
  return FALSE;
}

// True when the running copy's window was found and asked to show itself.
bool askRunningCopy(std::size_t key) {
  Search search{key, nullptr};
  ::EnumWindows(&findRunningWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return false;
  DWORD process = 0;
  ::GetWindowThreadProcessId(search.found, &process);
  ::AllowSetForegroundWindow(process);  // this process was started by the user, so it may pass that on
  return ::PostMessageW(search.found, kShowWindowMessage, 0, 0) != 0;
}

}  // namespace

InstanceMutex::~InstanceMutex() {
  if (owned_) ::ReleaseMutex(mutex_);
  if (mutex_ != nullptr) ::CloseHandle(mutex_);
}

InstanceClaim InstanceMutex::claim(const std::filesystem::path& settingsFile) {
  std::wstring path = settingsFile.lexically_normal().wstring();
  ::CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));  // paths ignore case here
  key_ = std::hash<std::wstring>{}(path);
  const std::wstring name =
      L"Local\\" + system::win32::toWide(product::kIdentifier) + L"-" + std::to_wstring(key_);
  InstanceClaim claim;
  mutex_ = ::CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex_ == nullptr) {
    claim.problem = system::win32::osError(::GetLastError());
    return claim;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait_;
  for (;;) {
    // Owned as long as this process runs; a copy that ended without letting it
    // go leaves it abandoned, which also makes this copy the running one.
    const DWORD waited = ::WaitForSingleObject(mutex_, 50);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
      owned_ = true;
      claim.outcome = InstanceClaim::Outcome::first;
      return claim;
    }
    if (waited == WAIT_FAILED) {
      claim.problem = system::win32::osError(::GetLastError());
      return claim;
    }
    if (askRunningCopy(key_)) {
      claim.outcome = InstanceClaim::Outcome::handedOver;
      return claim;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      claim.outcome = InstanceClaim::Outcome::handedOver;
      claim.problem = std::string(product::kName) +
                      " is already running for this settings file, but its window did "
                      "not appear within " +
                      std::to_string(wait_.count() / 1000) + " seconds";
      return claim;
    }
  }
}

}  // namespace lindra::platform::win32
