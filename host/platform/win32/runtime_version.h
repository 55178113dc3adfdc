#pragma once
// WebView2 runtime versions ("131.0.2903.40", perhaps followed by a channel
// name such as " beta") and the oldest one this program works with.
#include <string_view>

namespace lindra::platform::win32 {

// The oldest runtime with custom scheme registration, which the private
// scheme needs; every newer interface the program uses is asked for first.
inline constexpr wchar_t kOldestRuntime[] = L"110.0.1587.40";

// Below zero, zero or above zero as `a` is older than, the same as or newer
// than `b`, compared number by number; a missing number counts as 0 and the
// channel name is ignored.
int compareRuntimeVersions(std::wstring_view a, std::wstring_view b);

}  // namespace lindra::platform::win32
