#include "platform/origin.h"

#include <cctype>

namespace lindra::platform {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string appUri(std::string_view path) {
  std::string uri(kOrigin);
  uri += '/';
  uri += path;
  return uri;
}

bool isAppUri(std::string_view uri) {
  if (!startsWithIgnoringCase(uri, kOrigin)) return false;
  // The host must end right after "app": "lindra://app.evil/" or
  // "lindra://app:1/" or "lindra://apple/" are other origins.
  const auto rest = uri.substr(kOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool isAllowedNavigation(std::string_view uri) {
  if (isAppUri(uri)) return true;
  // A blank or srcdoc frame inherits its creator's origin, which is ours.
  for (std::string_view blank : {"about:blank", "about:srcdoc"}) {
    if (startsWithIgnoringCase(uri, blank)) {
      const auto rest = uri.substr(blank.size());
      if (rest.empty() || rest.front() == '?' || rest.front() == '#') return true;
    }
  }
  return false;
}

}  // namespace lindra::platform
