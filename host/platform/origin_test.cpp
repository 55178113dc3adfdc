// The navigation guard's origin rules: only the program's own documents and
// blank frames are let in.
#include "platform/origin.h"

#include <gtest/gtest.h>

#include <utility>

namespace lindra::platform {
namespace {

TEST(Origin, AllowsOnlyTheProgramsOwnDocumentsAndBlankFrames) {
  const std::pair<const char*, bool> cases[] = {
      {"lindra://app/index.html", true},
      {"lindra://app/", true},
      {"lindra://app", true},
      {"lindra://app/assets/x.js?v=1#top", true},
      {"LINDRA://APP/index.html", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"about:blank#x", true},
      {"lindra://apple/index.html", false},
      {"lindra://app.example/", false},
      {"lindra://app:80/", false},
      {"lindra://app@127.0.0.1/", false},
      {"lindra://other/", false},
      {"http://127.0.0.1/", false},
      {"https://app/", false},
      {"file:///etc/passwd", false},
      {"about:blankx", false},
      {"about:config", false},
      {"data:text/html,hi", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& [uri, allowed] : cases) {
    EXPECT_EQ(isAllowedNavigation(uri), allowed) << uri;
  }
  // Calls need the program's document itself, not a blank frame.
  EXPECT_TRUE(isAppUri("lindra://app/index.html"));
  EXPECT_FALSE(isAppUri("about:blank"));
  EXPECT_EQ(appUri("index.html"), "lindra://app/index.html");
}

}  // namespace
}  // namespace lindra::platform
