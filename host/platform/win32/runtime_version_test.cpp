// Which WebView2 runtimes are new enough: versions compared number by number,
// as the runtime's loader compares them.
#include "platform/win32/runtime_version.h"

#include <gtest/gtest.h>

namespace lindra::platform::win32 {
namespace {

int sign(int value) { return (value > 0) - (value < 0); }

TEST(RuntimeVersion, ComparesNumberByNumberIgnoringTheChannel) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int order;
  };
  const Case cases[] = {
      {L"131.0.2903.40", L"131.0.2903.40", 0},
      {L"109.0.1518.78", L"110.0.1587.40", -1},
      {L"110.0.1587.39", L"110.0.1587.40", -1},
      {L"110.0.1587.40", L"110.0.1587.40", 0},
      {L"9.0.0.0", L"10.0.0.0", -1},  // numbers, not text
      {L"120.0.2210.91", L"110.0.1587.40", 1},
      {L"110.0.1600.1 beta", L"110.0.1587.40", 1},
      {L"110.0.1587.40 dev", L"110.0.1587.40", 0},
      {L"110.0", L"110.0.0.0", 0},
      {L"", L"110.0.1587.40", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a=" << static_cast<const void*>(c.a));
    EXPECT_EQ(sign(compareRuntimeVersions(c.a, c.b)), c.order);
    EXPECT_EQ(sign(compareRuntimeVersions(c.b, c.a)), -c.order);
  }
}

TEST(RuntimeVersion, TheOldestRuntimeHasCustomSchemeRegistration) {
  // Custom scheme registration came with runtime 110.0.1587.40; asking for a
  // newer one turns away machines the program runs on.
  EXPECT_EQ(compareRuntimeVersions(kOldestRuntime, L"110.0.1587.40"), 0);
}

}  // namespace
}  // namespace lindra::platform::win32
