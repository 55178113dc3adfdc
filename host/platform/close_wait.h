#pragma once
// How long a closing window waits for its page, where the host cannot see the keys on their way
// to it (WebView2 hands them to the page itself): as long as the page keeps taking keys in, and
// kBeforeCloseLimit past the last key it was seen taking in (or past the close, for a page that
// takes in none), so that a page that hangs still lets its window go.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lindra::platform {

class CloseWait {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CloseWait(Clock::time_point closedAt) : lastProgress_(closedAt) {}

  // The page's answer to kKeysTakenScript, as JSON text, heard at `at`.
  void heard(std::string_view answer, Clock::time_point at);
  // The page has had its time: the window goes, saved or not.
  bool timeUp(Clock::time_point now) const;

 private:
  Clock::time_point lastProgress_;
  std::optional<std::int64_t> keysTaken_;  // as last heard
};

}  // namespace lindra::platform
