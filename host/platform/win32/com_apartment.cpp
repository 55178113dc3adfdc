/*
 * Puts the calling thread in a single-threaded apartment and records success, including S_FALSE
 * for an already initialized thread, so the destructor balances it.
 */
#include "platform/win32/com_apartment.h"

#include "system/win32/win_text.h"

namespace lindra::platform::win32 {

std::optional<std::string> ComApartment::start() {
  const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(result))
    return "could not start COM: " + system::win32::osError(static_cast<unsigned long>(result));
  started_ = true;
  return std::nullopt;
}

}  // namespace lindra::platform::win32
