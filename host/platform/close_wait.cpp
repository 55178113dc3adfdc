#include "platform/close_wait.h"

#include <charconv>

#include "platform/platform.h"

namespace lindra::platform {

void CloseWait::heard(std::string_view answer, Clock::time_point at) {
  std::int64_t taken = -1;
  const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), taken);
  if (error != std::errc() || end != answer.data() + answer.size() || taken < 0) return;
  // The first answer is where the count stands; a larger one later is a key taken in meanwhile.
  if (keysTaken_ && taken > *keysTaken_) lastProgress_ = at;
  if (!keysTaken_ || taken > *keysTaken_) keysTaken_ = taken;
}

bool CloseWait::timeUp(Clock::time_point now) const { return now - lastProgress_ >= kBeforeCloseLimit; }

}  // namespace lindra::platform
