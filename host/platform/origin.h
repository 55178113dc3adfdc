#pragma once
// The interface document's origin: a private scheme with a fixed host, the
// same from run to run because the web view's storage is tied to it.
#include <string>
#include <string_view>

namespace lindra::platform {

inline constexpr std::string_view kScheme = "lindra";
inline constexpr std::string_view kOrigin = "lindra://app";

// Refusal for a call that does not come from the program's own document.
inline constexpr std::string_view kForeignCallerMessage =
    "Command calls are accepted only from the Lindra interface";

// "lindra://app/" + path.
std::string appUri(std::string_view path);

// True for addresses of the program's own origin.
bool isAppUri(std::string_view uri);

// Frames may show only the program's own documents and blank frames.
bool isAllowedNavigation(std::string_view uri);

}  // namespace lindra::platform
