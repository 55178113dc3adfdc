#pragma once
// Which of the media the interface offers a loaded roll is.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "print/ql_status.h"

namespace lindra::print {

// The media ids the interface offers (ui/src/settings/media.ts), in its order.
inline constexpr std::array<std::string_view, 4> kOfferedMediaIds = {
    "CONTINUOUS_62_BLACK_RED", "CONTINUOUS_50", "DIE_CUT_52_29", "DIE_CUT_54_29"};

struct RollMatch {
  // Every offered medium that prints on this roll (tape width, label length
  // and kind); empty for a roll Lindra has no medium for.
  std::vector<std::string> mediaIds;
  // What the status cannot tell, said rather than guessed; empty otherwise.
  std::string note;
};

RollMatch matchLoadedRoll(const LoadedRoll& roll);

}  // namespace lindra::print
