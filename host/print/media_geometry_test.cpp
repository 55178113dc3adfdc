/*
 * Checks selectMediaGeometry, and through it continuousLineCount, against fixed numbers. The first
 * test pins complete rows and the fallback for unknown ids, the second the line count that
 * continuous media get from dpi and design height, and the third that die-cut labels keep their
 * own line counts. Each case starts from testing::defaultConfig and changes only what it examines.
 */
#include "print/media_geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "testing/print_test_support.h"

namespace lindra::print {
namespace {

struct MediaRowCase {
  std::string media;
  MediaGeometry expected;  // continuous rows with dpi 300 and 1 inch: 300 lines
};

TEST(MediaGeometry, SelectsTheRowOfTheMediaTable) {
  // Also expected for every id that names no row. Ids must match exactly, so a different case, a
  // trailing space or a NUL counted in the length (13 characters plus one) falls back to this
  // tape.
  const MediaGeometry tape62{62, 0, true, true, 696, 12, 300, 300, 0};
  // The numbers follow the field order of MediaGeometry. In DIE_CUT_52_29 the band ends at 142 +
  // 578 = 720, the very edge of the head, and the image lines end at 35 + 271 = 306 of 341.
  const MediaRowCase cases[] = {
      {"CONTINUOUS_50", {50, 0, true, false, 554, 12, 300, 300, 0}},
      {"DIE_CUT_52_29", {52, 29, false, false, 578, 142, 341, 271, 35}},
      {"DIE_CUT_54_29", {54, 29, false, false, 602, 59, 341, 271, 35}},
      {"CONTINUOUS_62", {62, 0, true, false, 696, 12, 300, 300, 0}},
      {"CONTINUOUS_29", {29, 0, true, false, 306, 6, 300, 300, 0}},
      {"CONTINUOUS_12", {12, 0, true, false, 106, 29, 300, 300, 0}},
      {"DIE_CUT_29_90", {29, 90, false, false, 306, 408, 1061, 991, 35}},
      {"DIE_CUT_62_29", {62, 29, false, false, 696, 12, 341, 271, 35}},
      {"ROUND_12", {12, 12, false, false, 94, 513, 142, 94, 24}},
      {"CONTINUOUS_62_BLACK_RED", tape62},
      {"", tape62},
      {"continuous_50", tape62},
      {"CONTINUOUS_50 ", tape62},
      {std::string("DIE_CUT_52_29\0", 14), tape62},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("media \"" + c.media + "\"");
    const MediaGeometry g = selectMediaGeometry(testing::defaultConfig(c.media));
    EXPECT_EQ(g.tapeWidthMm, c.expected.tapeWidthMm);
    EXPECT_EQ(g.labelLengthMm, c.expected.labelLengthMm);
    EXPECT_EQ(g.continuous, c.expected.continuous);
    EXPECT_EQ(g.twoColour, c.expected.twoColour);
    EXPECT_EQ(g.printWidthDots, c.expected.printWidthDots);
    EXPECT_EQ(g.leftOffsetDots, c.expected.leftOffsetDots);
    EXPECT_EQ(g.rasterLines, c.expected.rasterLines);
    EXPECT_EQ(g.imageLines, c.expected.imageLines);
    EXPECT_EQ(g.firstImageLine, c.expected.firstImageLine);
  }
}

struct LineCase {
  std::uint32_t dpi;
  double inches;
  std::uint64_t lines;
};

TEST(MediaGeometry, ContinuousLinesRoundHalfAwayFromZeroAndAreAtLeastOne) {
  constexpr auto kSaturated = std::numeric_limits<std::uint64_t>::max();
  // 2 × 1.25 = 2.5 must give 3, where rounding half to even would give 2. 0.49 rounds to 0 and is
  // raised to 1. The last height is 2^64 - 2048, the largest double below 2^64, so it must be cast
  // exactly and not saturate.
  const LineCase cases[] = {
      {300, 1.0, 300},
      {300, 0.0, 1},
      {300, -1.0, 1},
      {300, -0.0, 1},
      {2, 1.25, 3},
      {1, 0.5, 1},
      {1, 0.49, 1},
      {1, 1.5, 2},
      {0, 5.0, 1},
      {300, 39.37, 11811},
      {4294967295u, 1.0, 4294967295u},
      {300, 1e300, kSaturated},
      {4294967295u, 1.7e308, kSaturated},
      {1, 18446744073709549568.0, 18446744073709549568u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi x " + std::to_string(c.inches) + " in");
    for (const char* media : {"CONTINUOUS_50", "CONTINUOUS_62_BLACK_RED"}) {
      LabelConfig config = testing::defaultConfig(media);
      config.dpi = c.dpi;
      config.designHeightInches = c.inches;
      const MediaGeometry g = selectMediaGeometry(config);
      EXPECT_EQ(g.rasterLines, c.lines);
      EXPECT_EQ(g.imageLines, c.lines);
      EXPECT_EQ(g.firstImageLine, 0u);
    }
  }
}

TEST(MediaGeometry, DieCutLabelsIgnoreTheDesignHeight) {
  for (const char* media : {"DIE_CUT_52_29", "DIE_CUT_54_29"}) {
    for (double inches : {0.0, -3.0, 2.5, 1e300}) {
      LabelConfig config = testing::defaultConfig(media);
      config.designHeightInches = inches;
      // On continuous tape this dpi would saturate the count at 1e300 inches and give 1 line at 0
      // inches.
      config.dpi = 4294967295u;
      const MediaGeometry g = selectMediaGeometry(config);
      EXPECT_EQ(g.rasterLines, 341u) << media << " " << inches;
      EXPECT_EQ(g.imageLines, 271u);
      EXPECT_EQ(g.firstImageLine, 35u);
    }
  }
}

}  // namespace
}  // namespace lindra::print
