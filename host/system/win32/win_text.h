#pragma once
// Text at the Win32 boundary: the host keeps UTF-8, the system calls take
// UTF-16; and the system's own description of an error code.
#include <string>
#include <string_view>

namespace lindra::system::win32 {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

// "{the system's description} (os error {code})", as the I/O layer renders
// a Win32 or Winsock error code.
std::string osError(unsigned long code);

}  // namespace lindra::system::win32
