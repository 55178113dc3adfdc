#pragma once
// COM on the window's thread, from start() until the platform is destroyed.
#include <windows.h>
// After windows.h, which it builds on:
#include <objbase.h>

#include <optional>
#include <string>

namespace lindra::platform::win32 {

class ComApartment {
 public:
  ComApartment() = default;
  ~ComApartment() {
    if (started_) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  // Nothing on success, otherwise the reason.
  std::optional<std::string> start();

 private:
  bool started_ = false;
};

}  // namespace lindra::platform::win32
