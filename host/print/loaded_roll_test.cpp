#include "print/loaded_roll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lindra::print {
namespace {

using Kind = LoadedRoll::Kind;
using Ids = std::vector<std::string>;

TEST(LoadedRoll, EachRollMatchesTheMediaThatPrintOnIt) {
  const struct {
    LoadedRoll roll;
    Ids ids;
  } cases[] = {
      // Every 62 mm tape prints on a 62 mm roll: the status tells none of them apart.
      {{Kind::Continuous, 62, 0, 0x0A},
       {"CONTINUOUS_62_BLACK_RED", "CONTINUOUS_62", "CONTINUOUS_62_FILM", "CONTINUOUS_62_YELLOW_FILM",
        "CONTINUOUS_62_CLEAR_FILM", "CONTINUOUS_62_REMOVABLE", "CONTINUOUS_62_YELLOW_REMOVABLE"}},
      {{Kind::Continuous, 50, 0, 0x0A}, {"CONTINUOUS_50"}},
      {{Kind::DieCut, 52, 29, 0x0B}, {"DIE_CUT_52_29"}},
      {{Kind::DieCut, 54, 29, 0x0B}, {"DIE_CUT_54_29"}},
      {{Kind::Continuous, 29, 0, 0x0A}, {"CONTINUOUS_29", "CONTINUOUS_29_FILM"}},
      {{Kind::DieCut, 62, 29, 0x0B}, {"DIE_CUT_62_29"}},  // 62 mm labels are not 62 mm tape
      {{Kind::DieCut, 29, 90, 0x0B}, {"DIE_CUT_29_90"}},
      {{Kind::Continuous, 102, 0, 0x0A}, {}},  // wider than the QL-820 takes
      {{Kind::DieCut, 52, 30, 0x0B}, {}},
      {{Kind::None, 0, 0, 0}, {}},
      {{Kind::Unknown, 62, 0, 0x11}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(rollName(c.roll));
    EXPECT_EQ(matchLoadedRoll(c.roll).mediaIds, c.ids);
  }
  // Width alone cannot tell a black/red roll from a black one: said, not guessed.
  EXPECT_EQ(matchLoadedRoll({Kind::Continuous, 62, 0, 0x0A}).note,
            "the printer does not say whether the 62 mm tape is black/red or black only");
  EXPECT_EQ(matchLoadedRoll({Kind::Continuous, 50, 0, 0x0A}).note, "");
}

}  // namespace
}  // namespace lindra::print
