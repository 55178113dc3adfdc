#include "platform/close_wait.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace lindra::platform {
namespace {

using namespace std::chrono_literals;
const CloseWait::Clock::time_point kClosed{};

TEST(CloseWait, APageThatTakesNoKeyInHasItsLimitFromTheClose) {
  CloseWait wait(kClosed);
  EXPECT_FALSE(wait.timeUp(kClosed + kBeforeCloseLimit - 1ms));
  EXPECT_TRUE(wait.timeUp(kClosed + kBeforeCloseLimit));
  // Answers that do not move on: the same count, a page without the bridge, no number at all.
  for (const char* answer : {"7", "7", "-1", "null", "\"8\"", "8.5", "", "9x"})
    wait.heard(answer, kClosed + 1s);
  EXPECT_TRUE(wait.timeUp(kClosed + kBeforeCloseLimit));
}

TEST(CloseWait, EveryKeyTakenInGivesThePageItsLimitAgain) {
  CloseWait wait(kClosed);
  wait.heard("40", kClosed + 100ms);  // where the count stands
  auto at = kClosed + 100ms;
  for (int taken = 41; taken <= 200; ++taken) {
    at += 50ms;  // a page catching up on a burst, long past the limit from the close
    wait.heard(std::to_string(taken), at);
    EXPECT_FALSE(wait.timeUp(at + kBeforeCloseLimit - 1ms));
  }
  EXPECT_TRUE(wait.timeUp(at + kBeforeCloseLimit));
  wait.heard("150", at + 1s);  // a new document counts from zero: no key taken in
  EXPECT_TRUE(wait.timeUp(at + kBeforeCloseLimit));
}

}  // namespace
}  // namespace lindra::platform
