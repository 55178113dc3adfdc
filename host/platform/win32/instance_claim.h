#pragma once
// One running copy per settings file on Windows: a named mutex keyed on the
// file's path, owned by the running copy until it ends. A later copy finds the
// running copy's main window (by its class and a property holding the key)
// and asks it to show itself; while that copy has no window yet, or has
// closed it and is finishing its last commands, the later copy waits.
#include <windows.h>

#include <chrono>
#include <cstddef>
#include <filesystem>

#include "platform/platform.h"

namespace lindra::platform::win32 {

inline constexpr wchar_t kWindowClass[] = L"LindraMainWindow";
// The main window's property that holds the instance key.
inline constexpr wchar_t kInstanceProperty[] = L"LindraInstance";
// Posted to the running copy's main window: show yourself.
inline constexpr UINT kShowWindowMessage = WM_APP + 2;
// How long a later copy waits for the running copy's window or its end.
inline constexpr std::chrono::milliseconds kRunningCopyWait{10000};

class InstanceMutex {
 public:
  explicit InstanceMutex(std::chrono::milliseconds wait = kRunningCopyWait) : wait_(wait) {}
  ~InstanceMutex();
  InstanceMutex(const InstanceMutex&) = delete;
  InstanceMutex& operator=(const InstanceMutex&) = delete;

  InstanceClaim claim(const std::filesystem::path& settingsFile);
  // The value of kInstanceProperty on this copy's main window.
  std::size_t key() const { return key_; }

 private:
  std::chrono::milliseconds wait_;
  std::size_t key_ = 0;
  HANDLE mutex_ = nullptr;
  bool owned_ = false;
};

}  // namespace lindra::platform::win32
