#pragma once
// Strings as WebView2 hands them over, and the parts of its addresses the
// program looks at.
#include <windows.h>
// After windows.h, which it builds on:
#include <objbase.h>

#include <string>

namespace lindra::platform::win32 {

// Takes a string WebView2 allocated, freeing it.
inline std::wstring takeString(LPWSTR text) {
  std::wstring result = text != nullptr ? text : L"";
  ::CoTaskMemFree(text);
  return result;
}

// "lindra://app/a/b?x#y" -> "/a/b": the path as requested, still percent-encoded.
inline std::string pathOf(const std::string& uri) {
  const std::size_t scheme = uri.find("://");
  if (scheme == std::string::npos) return "/";
  const std::size_t slash = uri.find('/', scheme + 3);
  if (slash == std::string::npos) return "/";
  const std::size_t end = uri.find_first_of("?#", slash);
  return uri.substr(slash, end == std::string::npos ? std::string::npos : end - slash);
}

}  // namespace lindra::platform::win32
